// The one result type of storage and platform calls: success, a missing target, a request the
// user turned down, a file that would run a command it is not trusted to run, or another
// failure, with the system's own description of what went wrong and the kind of problem, which
// the layers above put in their own words.
#pragma once

#include <string>
#include <system_error>
#include <utility>

namespace tessarin::platform {

// The kinds of failure the user is told about in the program's own words. other: only the
// system's words (Status::reason) say what.
enum class Problem {
  other,
  // A system call's error, whatever system it came from.
  not_found,
  access_denied,
  no_space,
  read_only,
  exists,
  busy,
  name_too_long,
  not_a_folder,
  is_a_folder,
  too_many_links,
  io_error,
  out_of_memory,
  not_a_program,
  // The global hotkey: another program holds the chord; the key (subject) has no code here.
  key_taken,
  key_not_on_keyboard,
  // Start at log-in: no home folder is known; this program's own path is unknown or cannot
  // stand in a desktop entry.
  no_home_folder,
  own_path_unknown,
  own_path_unfit,
  // Start at log-in: the folder of the list it would open cannot stand in a desktop entry.
  list_folder_unfit,
  // Opening on Linux: the program's folder cannot be entered, or the interpreter on its "#!"
  // line is missing (the system call's kind in Status::cause); a desktop entry's link without an
  // address; a desktop entry that is no application; an internet shortcut (subject: its name)
  // without an address; no way to run as administrator; GIO cannot be loaded or lacks a function
  // (subject: the loader's words).
  program_folder_unusable,
  interpreter_missing,
  link_without_address,
  not_an_application,
  shortcut_without_address,
  no_administrator_run,
  gio_missing,
  gio_incomplete,
};

// The kind of a system call's error (errno values, and on Windows its own error codes).
Problem problem_of(const std::error_code& error);

struct Status {
  enum class Code { ok, not_found, failed, cancelled, untrusted };

  Code code = Code::ok;
  std::string reason;  // the system's own words; empty when ok; untrusted: the command it runs
  std::string claimed_name;  // untrusted: the name the file gives itself
  Problem problem = Problem::other;
  std::string subject;             // what the problem is about, where its words name it (a key)
  Problem cause = Problem::other;  // the system call's kind behind the problem, where one is

  bool ok() const { return code == Code::ok; }

  static Status success() { return {}; }
  static Status missing(std::string reason) {
    return {Code::not_found, std::move(reason), {}, Problem::not_found, {}, Problem::other};
  }
  static Status failure(std::string reason, Problem problem = Problem::other,
                        std::string subject = {}) {
    return {Code::failed, std::move(reason), {}, problem, std::move(subject), Problem::other};
  }
  // The user declined what the system asked (a consent prompt): nothing to report.
  static Status cancelled() {
    return {Code::cancelled, {}, {}, Problem::other, {}, Problem::other};
  }
  // A file that names itself `name` and would run `command` was not run: nothing marks it as
  // trusted.
  static Status untrusted(std::string name, std::string command) {
    return {Code::untrusted, std::move(command), std::move(name), Problem::other, {},
            Problem::other};
  }
  // A failed system call: "no such file or directory" counts as missing.
  static Status from_error(const std::error_code& error) {
    if (!error) return success();
    Status status = error == std::errc::no_such_file_or_directory ? missing(error.message())
                                                                  : failure(error.message());
    status.problem = problem_of(error);
    return status;
  }
};

}  // namespace tessarin::platform
