#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "platform/drop_source.h"
#include "platform/look.h"
#include "platform/opener.h"
#include "storage/temp_folder.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"

namespace tessarin::testing {

// One dialog the program showed.
struct ShownDialog {
  std::string kind;  // "info", "error", "yes_no", "yes_no_cancel", "string", "open_file"
  std::string title;
  std::string text;                    // the message, or the prompt of a text prompt
  std::optional<std::string> initial;  // the initial value of a text prompt
  std::vector<FileFilter> filters;     // the filters of a file-open dialog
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
class FakeOpener : public Opener {
 public:
  std::vector<std::string> opened;  // targets and web addresses, in order
  std::map<std::string, Status> answers;
  bool web_answer = true;
  std::function<void(const std::string&)> on_open;  // runs inside each open

  Status open_target(const std::string& target) override {
    record(target);
    const auto found = answers.find(target);
    return found == answers.end() ? Status::success() : found->second;
  }
  bool open_web_address(const std::string& address) override {
    record("web:" + address);
    return web_answer;
  }

 private:
  void record(const std::string& target) {
    opened.push_back(target);
    if (on_open) on_open(target);
  }
};

// A drop source that accepts nothing, as where the drop library is missing.
class NoDrops : public DropSource {
 public:
  bool accept_drops(const std::string&, DropHandler) override { return false; }
};

// A launcher on a real Tk window in a fresh working directory, with fake dialogs and opener.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }

  void TearDown() override {
    app_.reset();
    drops_.reset();
    interp_.reset();
    std::filesystem::current_path(previous_dir_);
  }

  // Items as the item file's JSON array elements, e.g. R"({"name":"A","path":"/a"})".
  static std::string item_file_of(const std::vector<std::string>& elements) {
    std::string text = "[";
    for (std::size_t i = 0; i < elements.size(); ++i) text += (i ? "," : "") + elements[i];
    return text + "]";
  }

  // With drops, tkdnd is loaded as the program does it at start.
  void start(bool with_drops = false) {
    interp_ = std::make_unique<tk::Interp>();
    apply_platform_look(*interp_);
    drops_ = with_drops ? make_drop_source(*interp_) : std::make_unique<NoDrops>();
    app_ = std::make_unique<AppLauncher>(*interp_, dialogs_, opener_, *drops_);
    tcl({"update"});
  }

  void start_with(const std::vector<std::string>& elements, bool single_click = true,
                  bool with_drops = false) {
    write_bytes("shortcuts.json", item_file_of(elements));
    write_bytes("launcher_settings.json", single_click ? R"({"single_click_launch": true})"
                                                       : R"({"single_click_launch": false})");
    start(with_drops);
  }

  // Items named A, B, ... with executable-looking paths /t/A, /t/B, ...
  void start_with_names(const std::string& names, bool single_click = true) {
    std::vector<std::string> elements;
    for (char name : names) {
      elements.push_back(std::string(R"({"name":")") + name + R"(","type":"file","path":"/t/)" +
                         name + R"("})");
    }
    start_with(elements, single_click);
  }

  tk::Obj tcl(std::initializer_list<tk::Obj> words) { return interp_->call(words); }

  // Delivers drop data to the list as tkdnd does: the list's drop binding with %D replaced by
  // the data as one list element, run at global level; then lets the event loop go idle, when
  // the drop is added. Answers the binding's result.
  std::string drop(const std::string& data) {
    const std::string answer = drop_without_idle(data);
    tcl({"update"});
    return answer;
  }
  std::string drop_without_idle(const std::string& data) {
    const tk::Obj script = tcl({"bind", app_->listbox, "<<Drop:DND_Files>>"});
    const tk::Obj substitutions = tk::Obj::list({"%D", tk::Obj::list({data})});
    const tk::Obj command = tcl({"string", "map", substitutions, script});
    return tcl({"uplevel", "#0", command}).str();
  }

  std::vector<std::string> rows() {
    return *interp_->split_list(tcl({app_->listbox, "get", 0, "end"}).str());
  }

  std::string names() {
    std::string result;
    for (const LaunchItem& item : app_->items()) result += item.name;
    return result;
  }

  std::optional<int> selected() { return app_->selected_row(); }

  std::vector<std::string> detail() {
    return {app_->detail_name_var.get(), app_->detail_type_var.get(), app_->detail_path_var.get()};
  }

  // The vertical middle of a row in the list's own coordinates.
  int row_y(int row) {
    const auto box = *interp_->split_list(tcl({app_->listbox, "bbox", row}).str());
    return std::stoi(box.at(1)) + std::stoi(box.at(3)) / 2;
  }

  // Pointer events go through Tk's real bindings. Each separate press is a second later than
  // the last one, so that only deliberate double-clicks count as such.
  void event(const char* pattern, int y) {
    tcl({"event", "generate", app_->listbox, pattern, "-x", 20, "-y", y, "-time", time_});
    tcl({"update"});
  }
  void press(int y, const char* pattern = "<ButtonPress-1>") {
    time_ += 1000;
    event(pattern, y);
  }
  void release(int y) {
    time_ += 20;
    event("<ButtonRelease-1>", y);
  }
  void motion(int y) {
    time_ += 20;
    event("<B1-Motion>", y);
  }
  void click_row(int row) {
    const int y = row_y(row);
    press(y);
    release(y);
  }
  void ctrl_click_row(int row) {
    const int y = row_y(row);
    press(y, "<Control-ButtonPress-1>");
    release(y);
  }
  void double_click_row(int row) {
    const int y = row_y(row);
    press(y);
    release(y);
    time_ += 100;
    event("<ButtonPress-1>", y);  // Tk matches this second press as a double-click
    release(y);
  }

  TempFolder dir_;
  FakeDialogs dialogs_;
  FakeOpener opener_;
  std::unique_ptr<tk::Interp> interp_;
  std::unique_ptr<DropSource> drops_;
  std::unique_ptr<AppLauncher> app_;

 private:
  std::filesystem::path previous_dir_;
  int time_ = 100000;
};

}  // namespace tessarin::testing
