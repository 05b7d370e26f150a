// The list's logic without a display: start-up, and events that arrive while a dialog waits.
#include "app/launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fakes.h"
#include "app/texts.h"
#include "platform/paths.h"
#include "storage/item_file.h"
#include "storage/temp_folder.h"

namespace tessarin::testing {
namespace {

class LauncherTest : public ::testing::Test {
 protected:
  void start_with(const std::string& item_file, bool single_click = true,
                  FilePathRule path_rule = system_file_path_rule()) {
    write_bytes(folder_ / "shortcuts.json", item_file);
    write_bytes(folder_ / "launcher_settings.json", single_click
                                                        ? R"({"single_click_launch": true})"
                                                        : R"({"single_click_launch": false})");
    launcher_ = std::make_unique<Launcher>(dialogs_, opener_, view_, folder_.path(), path_rule);
    launcher_->start();
  }

  // What the event loop does when it goes idle after a drop was scheduled.
  void run_idle() {
    while (view_.drops_scheduled > 0) {
      --view_.drops_scheduled;
      launcher_->process_pending_drops();
    }
  }

  std::string names() const {
    std::string result;
    for (const LaunchItem& item : launcher_->items()) result += item.name + " ";
    return result;
  }

  TempFolder folder_;
  FakeDialogs dialogs_;
  FakeOpener opener_;
  FakeView view_;
  std::unique_ptr<Launcher> launcher_;
};

constexpr const char* kThreeItems =
    R"([{"name":"A","type":"file","path":"/t/A"},{"name":"B","type":"file","path":"/t/B"},)"
    R"({"name":"C","type":"file","path":"/t/C"}])";

// While a dialog waits, Tk still runs events. A drop that arrived then used to be added at once,
// reallocating the list under the command that waited (a use after free), and a second message
// box replaced the question. Now the drop is held until the command ends, other gestures and
// commands are refused, and the question gets the user's own answer.
TEST_F(LauncherTest, DropAndGesturesWhileTheMissingTargetQuestionWaitsAreHeldOrRefused) {
  start_with(kThreeItems);
  write_bytes(folder_ / "new.exe", "");
  const std::string dropped = (folder_ / "new.exe").string();
  opener_.answers["/t/B"] = Status::missing("");
  std::vector<std::string> during;
  dialogs_.yes_no_answers = {true};
  dialogs_.on_show = [&](const ShownDialog& shown) {
    if (shown.title != texts::kMissingTitle) return;
    launcher_->on_files_dropped({dropped});
    run_idle();
    launcher_->on_left_button_press(2);
    EXPECT_FALSE(launcher_->on_left_button_release(2));
    launcher_->launch_all_items();
    launcher_->remove_selected_item();
    during.push_back(names());
  };
  launcher_->on_left_button_press(1);
  EXPECT_TRUE(launcher_->on_left_button_release(1));

  EXPECT_EQ(during, std::vector<std::string>{"A B C "});
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"/t/B"});
  ASSERT_EQ(dialogs_.shown.size(), 1u);  // the question alone, answered yes
  EXPECT_EQ(names(), "A C ");
  // The held drop is added once the question is over, with its own summary.
  run_idle();
  EXPECT_EQ(names(), "A C new ");
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].title, texts::kDropDoneTitle);
  EXPECT_EQ(view_.rows, (std::vector<std::string>{"A", "C", "new"}));
  EXPECT_EQ(view_.selection, 2);
}

TEST_F(LauncherTest, DropWhileAnEditPromptWaitsLeavesTheEditedRowItsOwn) {
  start_with(kThreeItems, /*single_click=*/false);
  write_bytes(folder_ / "first.exe", "");
  view_.select_row(2);
  dialogs_.string_answers = {"C2"};
  dialogs_.yes_no_cancel_answers = {Answer::no};
  dialogs_.on_show = [&](const ShownDialog& shown) {
    if (shown.title != texts::kEditNameTitle) return;
    launcher_->on_files_dropped({(folder_ / "first.exe").string()});
    run_idle();
    launcher_->on_double_click(0);
  };
  launcher_->edit_selected_item();
  EXPECT_EQ(names(), "A B C2 ");
  EXPECT_TRUE(opener_.opened.empty());
  run_idle();
  EXPECT_EQ(names(), "A B C2 first ");
  EXPECT_EQ(read_item_file(folder_ / "shortcuts.json").items, launcher_->items());
}

TEST_F(LauncherTest, LaunchingFollowsTheOpenersAnswer) {
  struct Case {
    const char* what;
    Status answer;
    std::deque<bool> yes_no;
    std::string dialogs;  // kind and title of each dialog shown
    std::string names_after;
  };
  const Case cases[] = {
      {"opened", Status::success(), {}, "", "A B C "},
      {"missing, removed", Status::missing(""), {true}, "yes_no 项目不存在;", "A C "},
      {"missing, kept", Status::missing(""), {false}, "yes_no 项目不存在;", "A B C "},
      {"failed", Status::failure("no way"), {}, "error 错误;", "A B C "},
      {"untrusted", Status::untrusted("报告.pdf", "sh -c x"), {}, "error 未运行;", "A B C "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_ = FakeDialogs();
    opener_ = FakeOpener();
    start_with(kThreeItems, /*single_click=*/false);
    opener_.answers["/t/B"] = c.answer;
    dialogs_.yes_no_answers = c.yes_no;
    view_.select_row(1);
    launcher_->launch_selected_item();
    std::string shown;
    for (const ShownDialog& dialog : dialogs_.shown)
      shown += dialog.kind + " " + dialog.title + ";";
    EXPECT_EQ(shown, c.dialogs);
    EXPECT_EQ(names(), c.names_after);
    EXPECT_EQ(read_item_file(folder_ / "shortcuts.json").items, launcher_->items());
    EXPECT_EQ(opener_.opened, std::vector<std::string>{"/t/B"});
  }
  // A web address goes to the browser, whose answer is not looked at.
  dialogs_ = FakeDialogs();
  opener_ = FakeOpener();
  opener_.web_answer = false;
  start_with(R"([{"name":"W","type":"url","path":"https://w.example/"}])");
  launcher_->launch_all_items();
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"web:https://w.example/"});
  EXPECT_TRUE(dialogs_.shown.empty());
}

// The file dialog's paths are stored and told apart by the rule of the system the launcher is
// given, whichever system runs the test. Windows: Tk's dialog answers with '/', the item keeps
// '\\' as the system writes it, and letter case or either slash finds the same file, also one
// stored with '/' before. Linux: the dialog's path as it is, and names that differ only in letter
// case are two files.
TEST_F(LauncherTest, FilePathsAreStoredAndToldApartByTheSystemsRule) {
  struct Case {
    const char* what;
    FilePathRule rule;
    std::string stored;               // the one item in the list at the start
    std::vector<std::string> chosen;  // the dialog's answer to each add, in turn
    std::string reselected;           // the dialog's answer when the first item is edited
    std::vector<std::string> paths_after;
    int refused;  // adds refused as duplicates
  };
  const std::vector<Case> cases = {
      {"Windows",
       FilePathRule::windows,
       "C:/Tools/Old.exe",
       {"Z:/工具/目标 脚本/记录 目录.bat", "z:/工具/目标 脚本/记录 目录.BAT", "c:\\tools\\old.exe",
        "Z:/工具/other.bat"},
       "C:/New/Place.exe",
       {"C:\\New\\Place.exe", "Z:\\工具\\目标 脚本\\记录 目录.bat", "Z:\\工具\\other.bat"},
       2},
      {"Linux",
       FilePathRule::exact,
       "/home/u/Backup.sh",
       {"/home/u/backup.sh", "/home/u/Backup.sh", "/home/u/a\\b.sh", "/home/u/a/b.sh"},
       "/home/u/New/Place.sh",
       {"/home/u/New/Place.sh", "/home/u/backup.sh", "/home/u/a\\b.sh", "/home/u/a/b.sh"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_ = FakeDialogs();
    start_with(R"([{"name":"Old","type":"file","path":")" + c.stored + R"("}])", true, c.rule);
    for (const std::string& chosen : c.chosen) {
      dialogs_.file_answers = {chosen};
      dialogs_.string_answers = {"N"};
      launcher_->add_file_item();
    }
    int refused = 0;
    for (const ShownDialog& shown : dialogs_.shown) refused += shown.text == texts::kItemExists;
    EXPECT_EQ(refused, c.refused);
    view_.select_row(0);
    dialogs_.string_answers = {"Old"};
    dialogs_.yes_no_cancel_answers = {Answer::yes};
    dialogs_.file_answers = {c.reselected};
    launcher_->edit_selected_item();
    std::vector<std::string> paths;
    for (const LaunchItem& item : read_item_file(folder_ / "shortcuts.json").items) {
      paths.push_back(item.path);
    }
    EXPECT_EQ(paths, c.paths_after);
  }
}

TEST_F(LauncherTest, DropsAreAnsweredBeforeAnyDialogAndEachGetsItsSummary) {
  start_with("[]");
  write_bytes(folder_ / "a.exe", "");
  launcher_->on_files_dropped({(folder_ / "a.exe").string()});
  launcher_->on_files_dropped({(folder_ / "a.exe").string(), "/nowhere/b.exe"});
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(launcher_->items().empty());
  run_idle();
  EXPECT_EQ(names(), "a ");
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "已添加 1 个项目");
  EXPECT_EQ(dialogs_.shown[1].text, "跳过重复 1 个，忽略不支持/不存在 1 个");
}

TEST_F(LauncherTest, StartUpThatWouldLeaveSomethingOutKeepsTheFileAndSaysWhereOnce) {
  const std::string lossy = R"([{"name":"A","path":"/a","icon":"x.png"}, 42])";
  start_with(lossy);
  EXPECT_EQ(names(), "A ");
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), lossy);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "info");
  EXPECT_NE(dialogs_.shown[0].text.find("shortcuts.json.bak"), std::string::npos);
  launcher_->move_selected_down();  // a later save keeps nothing more and says nothing
  view_.select_row(0);
  dialogs_.string_answers = {"b.example", "B"};
  launcher_->add_url_item();
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"launcher_settings.json", "shortcuts.json",
                                                    "shortcuts.json.bak"}));
  EXPECT_EQ(dialogs_.shown.size(), 3u);  // the notice, then the two prompts of the add
}

// A failed save used to name the file without its folder, and afterwards nothing said that the
// list on screen differed from the file. Now the box names the full path and the window says the
// list is not saved until a later save succeeds.
TEST_F(LauncherTest, AFailedSaveNamesTheFullPathAndTheListShowsUnsavedUntilASaveSucceeds) {
  namespace fs = std::filesystem;
  start_with(kThreeItems);
  EXPECT_FALSE(view_.unsaved_shown);
  const fs::path file = folder_ / "shortcuts.json";
  const std::string before = read_bytes(file);
  // Without a write permission bit the file is not replaced, also for root.
  fs::permissions(file, fs::perms::owner_read);
  view_.select_row(0);
  bool unsaved_while_shown = false;
  dialogs_.on_show = [&](const ShownDialog&) { unsaved_while_shown = view_.unsaved_shown; };
  launcher_->move_selected_down();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "保存失败");
  const std::string full = path_to_utf8(fs::absolute(file).lexically_normal());
  ASSERT_TRUE(fs::path(path_from_utf8(full)).is_absolute());
  EXPECT_TRUE(dialogs_.shown[0].text.starts_with("无法保存项目列表：\n" + full + "\n\n原因："))
      << dialogs_.shown[0].text;
  EXPECT_TRUE(unsaved_while_shown);
  EXPECT_TRUE(view_.unsaved_shown);
  EXPECT_EQ(names(), "B A C ");
  EXPECT_EQ(read_bytes(file), before);

  launcher_->move_selected_down();  // still not writable: still unsaved
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_TRUE(view_.unsaved_shown);

  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  launcher_->move_selected_up();
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_FALSE(view_.unsaved_shown);
  EXPECT_EQ(read_bytes(file), format_item_file(launcher_->items()));
}

TEST_F(LauncherTest, TheEditPauseIsShownButNeverStored) {
  start_with(kThreeItems, /*single_click=*/true);
  view_.select_row(0);
  std::vector<std::string> during;
  dialogs_.on_show = [&](const ShownDialog&) {
    during.push_back(std::string(view_.single_click_shown ? "shown on" : "shown off") + ", " +
                     read_bytes(folder_ / "launcher_settings.json"));
  };
  launcher_->edit_selected_item();  // the name prompt is cancelled
  const std::string on_file = "{\r\n  \"single_click_launch\": true\r\n}";
  EXPECT_EQ(during, std::vector<std::string>{"shown off, " + on_file});
  EXPECT_TRUE(view_.single_click_shown);
  EXPECT_TRUE(launcher_->single_click_mode());
}

constexpr const char* kFindItems = R"([{"name":"记事本","type":"file","path":"/t/jsb"},)"
                                   R"({"name":"微信","type":"file","path":"/t/wx"},)"
                                   R"({"name":"网易云音乐","type":"file","path":"/t/wyy"}])";

// Typing selects without opening (in single-click mode too), shows the text, and ends with a
// command, a click, Escape or a change of the list; the files stay as they were.
TEST_F(LauncherTest, TypingFindsSelectsAndEndsWithAnyCommand) {
  start_with(kFindItems, /*single_click=*/true);
  const std::string before = read_bytes(folder_ / "shortcuts.json");
  const std::string settings = read_bytes(folder_ / "launcher_settings.json");
  launcher_->find_type("w");
  EXPECT_EQ(view_.selection, 1);
  launcher_->find_type("y");
  launcher_->find_type("y");
  EXPECT_EQ(view_.selection, 2);
  EXPECT_EQ(view_.find_shown, "wyy");
  EXPECT_TRUE(launcher_->finding());
  launcher_->find_type("z");
  EXPECT_EQ(view_.selection, 2);
  EXPECT_EQ(view_.find_shown, "wyyz (none)");
  launcher_->find_back();
  EXPECT_EQ(view_.find_shown, "wyy");
  EXPECT_TRUE(opener_.opened.empty());
  launcher_->launch_selected_item();  // Enter
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"/t/wyy"});
  EXPECT_FALSE(launcher_->finding());
  EXPECT_EQ(view_.find_shown, "");
  EXPECT_TRUE(view_.single_click_shown);

  launcher_->find_type("j");
  EXPECT_EQ(view_.selection, 0);
  launcher_->on_left_button_press(1);  // a click on the list
  EXPECT_FALSE(launcher_->finding());
  EXPECT_EQ(view_.find_shown, "");
  launcher_->find_type("x");
  launcher_->end_find();  // Escape, or the pause
  EXPECT_FALSE(launcher_->finding());
  launcher_->find_type("x");
  launcher_->find_back();
  EXPECT_FALSE(launcher_->finding());
  EXPECT_EQ(view_.find_shown, "");
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json"), before);
  EXPECT_EQ(read_bytes(folder_ / "launcher_settings.json"), settings);
  EXPECT_EQ(opener_.opened.size(), 1u);
}

TEST_F(LauncherTest, FindingReadsTheNamesOfTheChangedList) {
  start_with(kFindItems);
  view_.select_row(0);
  dialogs_.string_answers = {"https://example.com", "百度"};
  launcher_->add_url_item();
  view_.select_row(0);
  launcher_->find_type("bd");
  EXPECT_EQ(view_.selection, 3);
  // While a command waits for the user, typing is refused.
  dialogs_.on_show = [&](const ShownDialog&) {
    launcher_->find_type("w");
    EXPECT_FALSE(launcher_->finding());
  };
  launcher_->remove_selected_item();  // the question is answered no
  EXPECT_EQ(view_.selection, 3);
}

}  // namespace
}  // namespace tessarin::testing
