// The window's collaborators for in-process benchmarks: dialogs that must never open, an opener
// that must never be called, and no drops. Each throws when it is used.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "platform/drop/drop_source.h"
#include "platform/open/opener.h"

namespace bench {

// Lets a benchmark build the real window in its own process and time it with nobody there to
// answer. The benchmark creates one object of each class and hands them to the window's
// constructor. Calls that would need a user or start something outside end in an exception, while
// the questions about drops and administrator rights get a plain false, so asking them does not
// stop a run. The classes add no fields, so nothing carries over between windows that share them.
class NoDialogs final : public tessarin::Dialogs {
 public:
  // Being noreturn, it lets the overrides below that have a result type end without a return
  // statement.
  [[noreturn]] static void fail() { throw std::runtime_error("a dialog opened during the bench"); }
  void show_info(const std::string&, const std::string&) override { fail(); }
  void show_error(const std::string&, const std::string&) override { fail(); }
  bool ask_yes_no(const std::string&, const std::string&) override { fail(); }
  tessarin::Answer ask_yes_no_cancel(const std::string&, const std::string&) override { fail(); }
  std::optional<std::string> ask_string(const std::string&, const std::string&,
                                        const std::optional<std::string>&) override {
    fail();
  }
  std::optional<std::string> ask_open_file(const std::string&,
                                           const std::vector<tessarin::FileFilter>&) override {
    fail();
  }
  std::vector<std::string> ask_open_files(const std::string&,
                                          const std::vector<tessarin::FileFilter>&) override {
    fail();
  }
  std::vector<std::size_t> ask_programs(const std::string&,
                                        const std::vector<tessarin::ProgramChoice>&) override {
    fail();
  }
};

class NoDrops final : public tessarin::platform::DropSource {
 public:
  // Both callbacks are discarded here, so no drop or hover ever reaches the caller through this
  // object.
  bool accept_drops(const std::string&, tessarin::platform::DropHandler,
                    tessarin::platform::DropHover) override {
    return false;
  }
};

// Throws instead of returning a failed Status, which a caller could handle and carry on from,
// leaving a figure that looks valid.
class NoOpener final : public tessarin::platform::Opener {
 public:
  tessarin::platform::Status open_target(const std::string&) override {
    throw std::runtime_error("an item was opened during the bench");
  }
  tessarin::platform::Status open_web_address(const std::string&) override {
    throw std::runtime_error("an item was opened during the bench");
  }
  tessarin::platform::Status show_in_folder(const std::string&) override {
    throw std::runtime_error("an item was shown in its folder during the bench");
  }
  // Only a query, so it answers; the action itself throws.
  bool can_run_as_administrator() const override { return false; }
  tessarin::platform::Status run_as_administrator(const std::string&) override {
    throw std::runtime_error("an item was run as administrator during the bench");
  }
};

}  // namespace bench
