// The fixture of the window tests: a Tcl interpreter with Tk, the program's window built on it
// with fakes in place of the desktop, and helpers that drive it as a user would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/look.h"
#include "platform/drop/drop_source.h"
#include "platform/open/opener.h"
#include "support/app_fakes.h"
#include "support/system_ui.h"
#include "support/temp_folder.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"

namespace tessarin::testing {

// Replaces every "$D" with folder (table cases name their files so).
inline std::string in_folder(std::string text, const std::string& folder) {
  for (std::size_t at = text.find("$D"); at != std::string::npos; at = text.find("$D", at)) {
    text.replace(at, 2, folder);
    at += folder.size();
  }
  return text;
}

// A drop source that accepts nothing, as where the drop library is missing.
class NoDrops : public platform::DropSource {
 public:
  bool accept_drops(const std::string&, platform::DropHandler, platform::DropHover) override {
    return false;
  }
};

// A launcher on a real Tk window in a fresh working directory, with fake dialogs and opener.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }

  void TearDown() override {
    // The fake opener goes with the fixture: no call may still run on it.
    if (app_) app_->wait_for_off_thread_calls();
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
    if (dpi_ > 0) interp_->eval_fixed("tk scaling [expr {" + std::to_string(dpi_) + " / 72.0}]");
    platform::apply_platform_look(*interp_);
    drops_ = with_drops ? platform::make_drop_source(*interp_) : std::make_unique<NoDrops>();
    app_ =
        std::make_unique<AppLauncher>(*interp_, dialogs_, opener_, *drops_, std::filesystem::path(),
                                      icon_finder_ ? *icon_finder_ : system_icon_finder());
    tcl({"update"});
    // The window is the active one, as for a user working in it. Under X11 without a window
    // manager Tk has the focus anyway; on Windows only an active window gets key events.
    tcl({"focus", "-force", "."});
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

  // Runs the event loop until state holds, for at most ten seconds; answers whether it held.
  bool run_until(const std::function<bool()>& state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!state()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      tcl({"after", 10});
      tcl({"update"});
    }
    return true;
  }

  // The rows' texts, first to last.
  std::vector<std::string> rows() {
    std::vector<std::string> texts;
    const auto ids = interp_->split_list(tcl({app_->listbox, "children", ""}).str());
    for (const std::string& id : *ids) {
      texts.push_back(tcl({app_->listbox, "item", id, "-text"}).str());
    }
    return texts;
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
  // x is in the list's own coordinates too; 20 is on the rows' text.
  void event(const char* pattern, int y, int x = 20) {
    tcl({"event", "generate", app_->listbox, pattern, "-x", x, "-y", y, "-time", time_});
    tcl({"update"});
  }
  void press(int y, const char* pattern = "<ButtonPress-1>", int x = 20) {
    time_ += 1000;
    event(pattern, y, x);
  }
  void release(int y, int x = 20) {
    time_ += 20;
    event("<ButtonRelease-1>", y, x);
  }
  void motion(int y, int x = 20) {
    time_ += 20;
    event("<B1-Motion>", y, x);
  }
  // A right press at y; answers whether it showed the list's pop-up menu, closed again since.
  bool right_press_shows_menu(int y) {
    time_ += 1000;
    return shows_menu(*interp_, app_->context_menu, [&] { event("<ButtonPress-3>", y); });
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

  std::optional<IconFinder> icon_finder_;  // the rows' icons come from it where set
  int dpi_ = 0;  // the display's DPI as Tk is told before the next start; 0: as the display says
  TempFolder dir_;
  FakeDialogs dialogs_;
  FakeOpener opener_;
  std::unique_ptr<tk::Interp> interp_;
  std::unique_ptr<platform::DropSource> drops_;
  std::unique_ptr<AppLauncher> app_;

 private:
  std::filesystem::path previous_dir_;
  int time_ = 100000;
};

}  // namespace tessarin::testing
