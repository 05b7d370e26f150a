// The one result type of storage and platform calls: success, a missing target, a request the
// user turned down, a file that would run a command it is not trusted to run, or another
// failure, with the system's own description of what went wrong.
#pragma once

#include <string>
#include <system_error>
#include <utility>

namespace tessarin::platform {

struct Status {
  enum class Code { ok, not_found, failed, cancelled, untrusted };

  Code code = Code::ok;
  std::string reason;  // the system's own words; empty when ok; untrusted: the command it runs
  std::string claimed_name;  // untrusted: the name the file gives itself

  bool ok() const { return code == Code::ok; }

  static Status success() { return {}; }
  static Status missing(std::string reason) { return {Code::not_found, std::move(reason), {}}; }
  static Status failure(std::string reason) { return {Code::failed, std::move(reason), {}}; }
  // The user declined what the system asked (a consent prompt): nothing to report.
  static Status cancelled() { return {Code::cancelled, {}, {}}; }
  // A file that names itself `name` and would run `command` was not run: nothing marks it as
  // trusted.
  static Status untrusted(std::string name, std::string command) {
    return {Code::untrusted, std::move(command), std::move(name)};
  }
  // A failed system call: "no such file or directory" counts as missing.
  static Status from_error(const std::error_code& error) {
    if (!error) return success();
    if (error == std::errc::no_such_file_or_directory) return missing(error.message());
    return failure(error.message());
  }
};

}  // namespace tessarin::platform
