// Stand-ins for the user's answers, the desktop's open actions and the window, for tests.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/list_view.h"
#include "platform/open/opener.h"

namespace tessarin::testing {

// One dialog the program showed.
struct ShownDialog {
  std::string kind;  // "info", "error", "yes_no", "yes_no_cancel", "string", "open_file",
                     // "open_files", "programs"
  std::string title;
  std::string text;                          // the message, or the prompt of a text prompt
  std::optional<std::string> initial;        // the initial value of a text prompt
  std::vector<FileFilter> filters;           // the filters of a file-open dialog
  std::vector<ProgramChoice> programs = {};  // the programs offered to choose from
};

// Answers questions from scripts and records every dialog. An empty script cancels: no, cancel,
// or no answer at all.
class FakeDialogs : public Dialogs {
 public:
  std::vector<ShownDialog> shown;
  std::deque<bool> yes_no_answers;
  std::deque<Answer> yes_no_cancel_answers;
  std::deque<std::optional<std::string>> string_answers;
  std::deque<std::optional<std::string>> file_answers;
  std::deque<std::vector<std::string>> files_answers;  // for the dialog of several files
  // For the dialog of programs: the names of the programs to choose, as offered.
  std::deque<std::vector<std::string>> program_answers;
  // Where set, the dialog of programs is this one (the real dialog, say) instead of the answers.
  std::function<std::vector<std::size_t>(const std::string&, const std::vector<ProgramChoice>&)>
      programs_dialog;
  // Runs while each dialog is open, after it was recorded.
  std::function<void(const ShownDialog&)> on_show;

  void show_info(const std::string& title, const std::string& text) override {
    record({"info", title, text, std::nullopt, {}});
  }
  void show_error(const std::string& title, const std::string& text) override {
    record({"error", title, text, std::nullopt, {}});
  }
  bool ask_yes_no(const std::string& title, const std::string& text) override {
    record({"yes_no", title, text, std::nullopt, {}});
    return next(yes_no_answers, false);
  }
  Answer ask_yes_no_cancel(const std::string& title, const std::string& text) override {
    record({"yes_no_cancel", title, text, std::nullopt, {}});
    return next(yes_no_cancel_answers, Answer::cancel);
  }
  std::optional<std::string> ask_string(const std::string& title, const std::string& prompt,
                                        const std::optional<std::string>& initial) override {
    record({"string", title, prompt, initial, {}});
    return next(string_answers, std::optional<std::string>());
  }
  std::optional<std::string> ask_open_file(const std::string& title,
                                           const std::vector<FileFilter>& filters) override {
    record({"open_file", title, "", std::nullopt, filters});
    return next(file_answers, std::optional<std::string>());
  }
  std::vector<std::string> ask_open_files(const std::string& title,
                                          const std::vector<FileFilter>& filters) override {
    record({"open_files", title, "", std::nullopt, filters});
    return next(files_answers, std::vector<std::string>());
  }
  std::vector<std::size_t> ask_programs(const std::string& title,
                                        const std::vector<ProgramChoice>& programs) override {
    record({"programs", title, "", std::nullopt, {}, programs});
    if (programs_dialog) return programs_dialog(title, programs);
    std::vector<std::size_t> chosen;
    for (const std::string& name : next(program_answers, std::vector<std::string>())) {
      for (std::size_t i = 0; i < programs.size(); ++i) {
        if (programs[i].name == name) chosen.push_back(i);
      }
    }
    return chosen;
  }

 private:
  void record(ShownDialog dialog) {
    shown.push_back(dialog);
    if (on_show) on_show(dialog);
  }
  template <typename T>
  static T next(std::deque<T>& script, T if_empty) {
    if (script.empty()) return if_empty;
    T answer = std::move(script.front());
    script.pop_front();
    return answer;
  }
};

// Records what was opened; answers per target, "opened" by default.
class FakeOpener : public platform::Opener {
 public:
  std::vector<std::string> opened;  // targets and web addresses, in order
  std::map<std::string, platform::Status> answers;
  bool web_answer = true;
  bool administrator = false;                       // whether the system can run as administrator
  std::function<void(const std::string&)> on_open;  // runs inside each open

  platform::Status open_target(const std::string& target) override {
    return answer(target, target);
  }
  platform::Status open_web_address(const std::string& address) override {
    record("web:" + address);
    return web_answer ? platform::Status::success() : platform::Status::failure("no browser");
  }
  // Recorded as "folder:" and "admin:" before the target; answered as open_target.
  platform::Status show_in_folder(const std::string& target) override {
    return answer("folder:" + target, target);
  }
  bool can_run_as_administrator() const override { return administrator; }
  platform::Status run_as_administrator(const std::string& target) override {
    return answer("admin:" + target, target);
  }

 private:
  platform::Status answer(const std::string& recorded, const std::string& target) {
    record(recorded);
    const auto found = answers.find(target);
    return found == answers.end() ? platform::Status::success() : found->second;
  }
  void record(const std::string& target) {
    opened.push_back(target);
    if (on_open) on_open(target);
  }
};

// A window that only remembers what it was told to show.
class FakeView : public ListView {
 public:
  std::vector<std::string> rows;  // the names of the items shown
  std::optional<int> selection;
  bool single_click_shown = false;
  bool unsaved_shown = false;
  int drops_scheduled = 0;
  std::string find_shown;           // the find text shown, " (none)" after it when nothing matches
  std::vector<std::string> copied;  // texts put on the clipboard, in order
  int items_opened = 0;             // how often the list said that an item was opened

  std::optional<int> selected_row() override { return selection; }
  void show_items(const std::vector<LaunchItem>& items, std::optional<int> select) override {
    rows.clear();
    for (const LaunchItem& item : items) rows.push_back(item.name);
    selection = select;
  }
  void select_row(int row) override { selection = row; }
  void show_mode(bool single_click) override {
    single_click_shown = single_click;
    find_shown.clear();
  }
  void show_find(const std::string& text, bool matched) override {
    find_shown = text + (matched ? "" : " (none)");
  }
  void show_unsaved(bool unsaved) override { unsaved_shown = unsaved; }
  void schedule_pending_drops() override { ++drops_scheduled; }
  // At once, on the calling thread.
  void run_off_window_thread(std::function<platform::Status()> call,
                             std::function<void(platform::Status)> answer) override {
    answer(call());
  }
  bool let_events_run() override { return true; }
  void copy_text(const std::string& text) override { copied.push_back(text); }
  void item_opened() override { ++items_opened; }
};

}  // namespace tessarin::testing
