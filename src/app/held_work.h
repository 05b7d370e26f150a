// Work that comes while a command waits for the user (drops, a change of the item file, answers
// of open actions run away from the window's thread), held until no command runs, so that
// nothing changes the list under an open dialog.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/status.h"

namespace tessarin {

class HeldWork {
 public:
  // An answer of an open action: its target and what the system said.
  using Answer = std::pair<std::string, platform::Status>;

  // A command starts; true when no other command runs.
  bool begin_command() { return depth_++ == 0; }
  // A command ends; true when it was the last one and work is held, which the caller then has
  // taken on from the event loop.
  bool end_command() {
    return --depth_ == 0 && (!drops_.empty() || file_check_ || !answers_.empty());
  }
  bool command_running() const { return depth_ > 0; }

  void hold_drop(std::vector<std::string> paths) { drops_.push_back(std::move(paths)); }
  void hold_file_check() { file_check_ = true; }
  void hold_answer(std::string target, platform::Status result) {
    answers_.emplace_back(std::move(target), std::move(result));
  }

  // Each take hands over the oldest held work of its kind, or nothing when none is held.
  bool take_file_check() { return std::exchange(file_check_, false); }
  std::optional<std::vector<std::string>> take_drop() { return take_first(drops_); }
  std::optional<Answer> take_answer() { return take_first(answers_); }

 private:
  template <typename T>
  static std::optional<T> take_first(std::vector<T>& held) {
    if (held.empty()) return std::nullopt;
    T first = std::move(held.front());
    held.erase(held.begin());
    return first;
  }

  int depth_ = 0;
  std::vector<std::vector<std::string>> drops_;
  bool file_check_ = false;  // a change of the item file was noticed while a command ran
  std::vector<Answer> answers_;
};

}  // namespace tessarin
