// The list's logic without a display: start-up, and events that arrive while a dialog waits.
#include "app/launcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/texts.h"
#include "platform/base/paths.h"
#include "storage/item_file.h"
#include "storage/settings_file.h"
#include "support/app_fakes.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

using platform::kItemFileLimit;
using platform::kSmallFileLimit;
using platform::path_to_utf8;

class LauncherTest : public ::testing::Test {
 protected:
  void start_with(const std::string& item_file, bool single_click = true,
                  FilePathRule path_rule = platform::system_file_path_rule()) {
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
  opener_.answers["/t/B"] = platform::Status::missing("");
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
    platform::Status answer;
    std::deque<bool> yes_no;
    std::string dialogs;  // kind and title of each dialog shown
    std::string names_after;
    int told_opened;  // the view hears of an open only when the item really opened
  };
  const Case cases[] = {
      {"opened", platform::Status::success(), {}, "", "A B C ", 1},
      {"missing, removed", platform::Status::missing(""), {true}, "yes_no 项目不存在;", "A C ", 0},
      {"missing, kept", platform::Status::missing(""), {false}, "yes_no 项目不存在;", "A B C ", 0},
      {"failed", platform::Status::failure("no way"), {}, "error 错误;", "A B C ", 0},
      {"untrusted",
       platform::Status::untrusted("报告.pdf", "sh -c x"),
       {},
       "error 未运行;",
       "A B C ",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_ = FakeDialogs();
    opener_ = FakeOpener();
    start_with(kThreeItems, /*single_click=*/false);
    opener_.answers["/t/B"] = c.answer;
    dialogs_.yes_no_answers = c.yes_no;
    view_.select_row(1);
    const int opened_before = view_.items_opened;
    launcher_->launch_selected_item();
    EXPECT_EQ(view_.items_opened - opened_before, c.told_opened);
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
  const int opened_before = view_.items_opened;
  launcher_->launch_all_items();
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"web:https://w.example/"});
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(view_.items_opened - opened_before, 1);
}

// The working folder is the test's folder while it lives.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// An empty file, with its folders, where the launcher will look for path (UTF-8).
void make_file(const std::string& path) {
  const std::filesystem::path file = platform::path_from_utf8(path);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  write_bytes(file, "");
}

// The file dialog's paths are stored and told apart by the rule of the system the launcher is
// given, whichever system runs the test. Windows: Tk's dialog answers with '/', the item keeps
// '\\' as the system writes it, and letter case or either slash finds the same file, also one
// stored with '/' before. Linux: the dialog's path as it is, and names that differ only in letter
// case are two files. The paths are relative, so that each names a file in the test's folder
// under either rule on either system.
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
       "Tools/Old.exe",
       {"工具/目标 脚本/记录 目录.bat", "工具/目标 脚本/记录 目录.BAT", "tools\\old.exe",
        "工具/other.bat"},
       "New/Place.exe",
       {"New\\Place.exe", "工具\\目标 脚本\\记录 目录.bat", "工具\\other.bat"},
       2},
      {"Linux",
       FilePathRule::exact,
       "u/Backup.sh",
       {"u/backup.sh", "u/Backup.sh", "u/a\\b.sh", "u/a/b.sh"},
       "u/New/Place.sh",
       {"u/New/Place.sh", "u/backup.sh", "u/a\\b.sh", "u/a/b.sh"},
       1},
  };
  const InFolder in_folder(folder_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_ = FakeDialogs();
    start_with(R"([{"name":"Old","type":"file","path":")" + c.stored + R"("}])", true, c.rule);
    for (const std::string& chosen : c.chosen) {
      make_file(native_path(chosen, c.rule));
      dialogs_.files_answers = {{chosen}};
      dialogs_.string_answers = {"N"};
      launcher_->add_file_item();
    }
    int refused = 0;
    for (const ShownDialog& shown : dialogs_.shown) refused += shown.text == texts::kItemExists;
    EXPECT_EQ(refused, c.refused);
    view_.select_row(0);
    dialogs_.string_answers = {"Old"};
    dialogs_.yes_no_cancel_answers = {Answer::yes};
    make_file(native_path(c.reselected, c.rule));
    dialogs_.file_answers = {c.reselected};
    launcher_->edit_selected_item();
    std::vector<std::string> paths;
    for (const LaunchItem& item : read_item_file(folder_ / "shortcuts.json").items) {
      paths.push_back(item.path);
    }
    EXPECT_EQ(paths, c.paths_after);
  }
}

// A chosen file that is not there (a path typed into the dialog's name box) is refused with a
// box that names it, before any name is asked; the list and its file stay as they were. The
// same holds for the file chosen anew in an edit.
TEST_F(LauncherTest, AChosenFileThatIsNotThereIsRefusedAndNamed) {
  start_with(kThreeItems);
  make_file((folder_ / "there.exe").string());
  const std::string before = read_bytes(folder_ / "shortcuts.json");
  const std::vector<std::string> missing = {
      (folder_ / "fake.bat").string(),
      (folder_ / "nothere" / "fake.bat").string(),
      (folder_ / "there.exe" / "fake.bat").string(),
  };
  for (const std::string& path : missing) {
    SCOPED_TRACE(path);
    for (const bool edit : {false, true}) {
      dialogs_ = FakeDialogs();
      view_.select_row(1);
      if (edit) {
        dialogs_.string_answers = {"B2"};
        dialogs_.yes_no_cancel_answers = {Answer::yes};
        dialogs_.file_answers = {path};
        launcher_->edit_selected_item();
      } else {
        dialogs_.files_answers = {{path}};
        dialogs_.string_answers = {"X"};
        launcher_->add_file_item();
      }
      ASSERT_FALSE(dialogs_.shown.empty());
      const ShownDialog& refusal = dialogs_.shown.back();
      EXPECT_EQ(refusal.kind, "error");
      EXPECT_EQ(refusal.title, "文件不存在");
      EXPECT_EQ(refusal.text, "所选的文件不存在：\n" + path + "\n\n项目列表没有改变。");
      EXPECT_EQ(dialogs_.shown.size(), edit ? 4u : 2u);  // no name prompt after it
      EXPECT_EQ(names(), "A B C ");
      EXPECT_EQ(read_bytes(folder_ / "shortcuts.json"), before);
    }
  }
}

// Several files chosen at once are added as a drop adds them, in the order the dialog gives
// them: each named after its file, without a prompt, duplicates and files a drop would not take
// passed over, one summary.
TEST_F(LauncherTest, SeveralChosenFilesAreAddedInTheirOrderWithOneSummary) {
  const nlohmann::json old = {
      {"name", "Old"}, {"type", "file"}, {"path", (folder_ / "old.exe").string()}};
  start_with(nlohmann::json::array({old}).dump());
  for (const char* name : {"zeta.exe", "alpha.bat", "old.exe", "notes.txt", "site.url"}) {
    make_file((folder_ / name).string());
  }
  std::filesystem::create_directory(folder_ / "folder.exe");
  const auto chosen = [&](const char* name) { return (folder_ / name).string(); };
  dialogs_.files_answers = {{chosen("zeta.exe"), chosen("old.exe"), chosen("notes.txt"),
                             chosen("alpha.bat"), chosen("gone.exe"), chosen("folder.exe"),
                             chosen("site.url"), chosen("zeta.exe")}};
  launcher_->add_file_item();

  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].kind, "open_files");
  EXPECT_EQ(dialogs_.shown[0].title, "选择快捷方式或程序");
  EXPECT_EQ(dialogs_.shown[1].kind, "info");
  EXPECT_EQ(dialogs_.shown[1].title, "添加完成");
  EXPECT_EQ(dialogs_.shown[1].text, "已添加 3 个项目，跳过重复 2 个，忽略不支持/不存在 3 个");
  EXPECT_EQ(names(), "Old zeta alpha site ");
  EXPECT_EQ(launcher_->items()[3].type, "url_file");
  EXPECT_EQ(read_item_file(folder_ / "shortcuts.json").items, launcher_->items());
  EXPECT_EQ(view_.selection, 3);

  // Nothing new among them: the file is not written, the summary says why.
  std::filesystem::remove(folder_ / "shortcuts.json");
  dialogs_ = FakeDialogs();
  dialogs_.files_answers = {{chosen("alpha.bat"), chosen("gone.exe")}};
  launcher_->add_file_item();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text, "跳过重复 1 个，忽略不支持/不存在 1 个");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "shortcuts.json"));
  EXPECT_EQ(names(), "Old zeta alpha site ");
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

// Both files saved by Windows Notepad (UTF-8 with a byte-order mark) used to be unusable: the
// list started empty without a word, and the first change replaced it. Now the mark is read past
// and both files are written back without it.
TEST_F(LauncherTest, FilesSavedWithAByteOrderMarkAreReadAndWrittenBackWithoutIt) {
  namespace fs = std::filesystem;
  const std::string bom = "\xEF\xBB\xBF";
  write_bytes(folder_ / "shortcuts.json", bom + kThreeItems);
  write_bytes(folder_ / "launcher_settings.json", bom + R"({"single_click_launch": false})");
  launcher_ = std::make_unique<Launcher>(dialogs_, opener_, view_, folder_.path());
  launcher_->start();
  EXPECT_EQ(names(), "A B C ");
  EXPECT_FALSE(launcher_->single_click_mode());
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_FALSE(view_.unsaved_shown);
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json"), format_item_file(launcher_->items()));
  EXPECT_EQ(read_bytes(folder_ / "launcher_settings.json"), format_settings_file(false));
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"launcher_settings.json", "shortcuts.json"}));
}

// A start used to write both files back whatever they held: with files that cannot be written
// (a read-only folder, a list owned by someone else) every start showed 保存失败 and the list as
// not saved. Files in their written format are now left as they are.
TEST_F(LauncherTest, AStartWritesNeitherFileWhenItsBytesWouldNotChange) {
  namespace fs = std::filesystem;
  const std::vector<LaunchItem> items = {{"A", "file", "/t/A"}, {"B", "url", "https://b.example/"}};
  const fs::path list = folder_ / "shortcuts.json";
  const fs::path settings = folder_ / "launcher_settings.json";
  for (const bool single_click : {true, false}) {
    SCOPED_TRACE(single_click);
    dialogs_ = FakeDialogs{};
    view_ = FakeView{};
    write_bytes(list, format_item_file(items));
    write_bytes(settings, format_settings_file(single_click));
    for (const fs::path& file : {list, settings}) fs::permissions(file, fs::perms::owner_read);
    launcher_ = std::make_unique<Launcher>(dialogs_, opener_, view_, folder_.path());
    launcher_->start();
    EXPECT_EQ(launcher_->items(), items);
    EXPECT_EQ(launcher_->single_click_mode(), single_click);
    EXPECT_EQ(view_.single_click_shown, single_click);
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_FALSE(view_.unsaved_shown);
    EXPECT_EQ(read_bytes(list), format_item_file(items));
    EXPECT_EQ(read_bytes(settings), format_settings_file(single_click));
    for (const fs::path& file : {list, settings}) {
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
  }
}

// A list that could not be read at start-up used to show as an empty list, saved, without a
// word. Now the start says so once, with the full path and the reason, and the list shows as not
// saved until the file is read or written.
TEST_F(LauncherTest, AnUnreadableListAtStartIsToldOnceAndShowsUnsavedUntilResolved) {
  namespace fs = std::filesystem;
  const fs::path file = folder_ / "shortcuts.json";
  const std::string full = path_to_utf8(fs::absolute(file).lexically_normal());
  struct Case {
    const char* what;
    std::function<void(Launcher&, FakeDialogs&)> resolve;
    std::string file_after;  // what the item file holds once resolved
  };
  const std::string fixed = format_item_file(std::vector<LaunchItem>{{"X", "file", "/t/X"}});
  const std::vector<Case> cases = {
      {"the file is mended elsewhere",
       [&](Launcher& launcher, FakeDialogs&) {
         write_bytes(file, fixed);
         launcher.on_item_file_changed();
       },
       fixed},
      {"an item is added",
       [&](Launcher& launcher, FakeDialogs& dialogs) {
         dialogs.string_answers = {"https://x.example/", "X"};
         launcher.add_url_item();
       },
       format_item_file(std::vector<LaunchItem>{{"X", "url", "https://x.example/"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_ = FakeDialogs{};
    view_ = FakeView{};
    fs::remove(folder_ / "shortcuts.json.bak");
    start_with("[{\"name\": \"A\", ");
    EXPECT_TRUE(launcher_->items().empty());
    EXPECT_TRUE(view_.unsaved_shown);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text,
              texts::unreadable_at_start_message(
                  full, texts::not_an_item_list_reason({JsonFault::Kind::syntax, 1})));
    EXPECT_EQ(read_bytes(file), "[{\"name\": \"A\", ");
    // A later look at the unchanged file says nothing more.
    launcher_->on_item_file_changed();
    EXPECT_EQ(dialogs_.shown.size(), 1u);

    c.resolve(*launcher_, dialogs_);
    EXPECT_FALSE(view_.unsaved_shown);
    EXPECT_EQ(read_bytes(file), c.file_after);
  }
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
  const std::string full = platform::path_to_utf8(fs::absolute(file).lexically_normal());
  ASSERT_TRUE(fs::path(platform::path_from_utf8(full)).is_absolute());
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

// Closing the window while the list showed as not saved used to end the program without a word,
// and the changes were lost. Now it asks first, with the reason: try again, close anyway, or go
// back.
TEST_F(LauncherTest, ClosingWhileTheListIsNotSavedAsksFirst) {
  namespace fs = std::filesystem;
  const fs::path file = folder_ / "shortcuts.json";
  const std::string full = path_to_utf8(fs::absolute(file).lexically_normal());
  const auto read_only = [&] { fs::permissions(file, fs::perms::owner_read); };
  const auto writable = [&] {
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  };
  struct Case {
    const char* what;
    std::deque<Answer> answers;
    std::function<void()> while_asked;  // runs while the first question is shown
    bool closes;
    bool saved;  // the file holds the list on screen afterwards
    int asked;   // how many questions were asked
  };
  const std::vector<Case> cases = {
      {"go back", {Answer::cancel}, nullptr, false, false, 1},
      {"close anyway", {Answer::no}, nullptr, true, false, 1},
      {"try again, and the save succeeds", {Answer::yes}, writable, true, true, 1},
      {"try again while it still fails, then go back",
       {Answer::yes, Answer::cancel},
       nullptr,
       false,
       false,
       2},
      {"try again while it still fails, then close anyway",
       {Answer::yes, Answer::no},
       nullptr,
       true,
       false,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_ = FakeDialogs{};
    start_with(kThreeItems);
    EXPECT_TRUE(launcher_->may_close());  // saved: no question
    EXPECT_TRUE(dialogs_.shown.empty());

    read_only();
    view_.select_row(0);
    launcher_->move_selected_down();
    ASSERT_TRUE(launcher_->unsaved());
    const std::string before = read_bytes(file);
    dialogs_ = FakeDialogs{};
    dialogs_.yes_no_cancel_answers = c.answers;
    dialogs_.on_show = [&](const ShownDialog& shown) {
      if (shown.kind == "yes_no_cancel" && c.while_asked) c.while_asked();
    };
    EXPECT_EQ(launcher_->may_close(), c.closes);
    std::vector<ShownDialog> questions;
    for (const ShownDialog& shown : dialogs_.shown) {
      if (shown.kind == "yes_no_cancel") questions.push_back(shown);
    }
    ASSERT_EQ(questions.size(), static_cast<std::size_t>(c.asked));
    EXPECT_EQ(dialogs_.shown.size(), questions.size());  // no separate failure box
    EXPECT_EQ(questions[0].title, texts::kCloseUnsavedTitle);
    EXPECT_TRUE(questions[0].text.starts_with("项目列表的修改还没有保存到：\n" + full + "\n原因："))
        << questions[0].text;
    EXPECT_NE(questions[0].text.find("是：重试保存"), std::string::npos);
    EXPECT_EQ(launcher_->unsaved(), !c.saved);
    EXPECT_EQ(view_.unsaved_shown, !c.saved);
    EXPECT_EQ(read_bytes(file), c.saved ? format_item_file(launcher_->items()) : before);
    EXPECT_EQ(names(), "B A C ");
    writable();
  }
}

// A list that shows as not saved because its file cannot be read loses nothing of the user's:
// try again reads the file again.
TEST_F(LauncherTest, ClosingWithAnUnreadableFileOffersToReadItAgain) {
  namespace fs = std::filesystem;
  const fs::path file = folder_ / "shortcuts.json";
  start_with("[{");
  dialogs_ = FakeDialogs{};
  dialogs_.yes_no_cancel_answers = {Answer::yes, Answer::yes};
  int asked = 0;
  dialogs_.on_show = [&](const ShownDialog& shown) {
    if (shown.kind != "yes_no_cancel") return;
    // Still broken when first asked; mended before the second answer.
    if (++asked == 2) write_bytes(file, kThreeItems);
  };
  EXPECT_TRUE(launcher_->may_close());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text,
            texts::close_with_unreadable_file_question(
                path_to_utf8(fs::absolute(file).lexically_normal()),
                texts::not_an_item_list_reason({JsonFault::Kind::syntax, 1})));
  EXPECT_EQ(names(), "A B C ");
  EXPECT_FALSE(view_.unsaved_shown);
  EXPECT_EQ(read_bytes(file), kThreeItems);  // read, never written
  EXPECT_EQ(folder_.names().count("shortcuts.json.bak"), 0u);

  // Unreadable again, then removed while asked: nothing is left to read, and the list on screen
  // is written anew.
  write_bytes_written_earlier(file, "[{");
  launcher_->on_item_file_changed();
  ASSERT_TRUE(launcher_->unsaved());
  dialogs_ = FakeDialogs{};
  dialogs_.yes_no_cancel_answers = {Answer::yes};
  dialogs_.on_show = [&](const ShownDialog& shown) {
    if (shown.kind == "yes_no_cancel") fs::remove(file);
  };
  EXPECT_TRUE(launcher_->may_close());
  EXPECT_FALSE(launcher_->unsaved());
  EXPECT_EQ(read_bytes(file), format_item_file(launcher_->items()));
  EXPECT_EQ(names(), "A B C ");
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
  launcher_->open_on_enter();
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

// Enter while the find text matches nothing ends the find and opens nothing: the selection is
// where it was before the miss, not what was typed. Once the find has ended, or while it
// matches, Enter opens the selected item.
TEST_F(LauncherTest, EnterAfterAFindThatMatchesNothingOpensNothing) {
  start_with(kFindItems);
  view_.select_row(1);
  launcher_->find_type("xyzzy");
  EXPECT_EQ(view_.find_shown, "xyzzy (none)");
  launcher_->open_on_enter();
  EXPECT_TRUE(opener_.opened.empty());
  EXPECT_FALSE(launcher_->finding());
  EXPECT_EQ(view_.selection, 1);
  launcher_->open_on_enter();
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"/t/wx"});

  // A find that matched, then missed, then matched again after Backspace.
  launcher_->find_type("j");
  launcher_->find_type("q");
  launcher_->open_on_enter();
  EXPECT_EQ(opener_.opened.size(), 1u);
  launcher_->find_type("j");
  launcher_->find_type("q");
  launcher_->find_back();
  launcher_->open_on_enter();
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{"/t/wx", "/t/jsb"}));
  EXPECT_TRUE(dialogs_.shown.empty());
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

// Files larger than the program reads are named in a box and left exactly as they are.
TEST_F(LauncherTest, FilesTooLargeToReadAreNamedAndLeftAsTheyAre) {
  const std::string list = "[]" + std::string(kItemFileLimit, ' ');
  const std::string settings = "{}" + std::string(kSmallFileLimit, ' ');
  write_bytes(folder_ / "shortcuts.json", list);
  write_bytes(folder_ / "launcher_settings.json", settings);
  launcher_ = std::make_unique<Launcher>(dialogs_, opener_, view_, folder_.path());
  launcher_->start();

  ASSERT_EQ(dialogs_.shown.size(), 2U);
  const std::string settings_file = path_to_utf8(folder_ / "launcher_settings.json");
  EXPECT_NE(dialogs_.shown[0].text.find(settings_file), std::string::npos);
  EXPECT_NE(dialogs_.shown[0].text.find("1 MB"), std::string::npos);
  // The list is one that cannot be read at start: said once, with its full path and why.
  EXPECT_EQ(dialogs_.shown[1].title, texts::kNoticeTitle);
  EXPECT_NE(dialogs_.shown[1].text.find(path_to_utf8(folder_ / "shortcuts.json")),
            std::string::npos);
  EXPECT_NE(dialogs_.shown[1].text.find("16 MB"), std::string::npos);
  EXPECT_TRUE(view_.unsaved_shown);

  // Neither a change of the list nor of the mode writes either file; a change is refused or its
  // save fails, and the box says why.
  dialogs_.string_answers = {"https://example.com", "example"};
  launcher_->add_url_item();
  launcher_->on_toggle_single_click(false);
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json"), list);
  EXPECT_EQ(read_bytes(folder_ / "launcher_settings.json"), settings);
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"launcher_settings.json", "shortcuts.json"}));
  EXPECT_TRUE(view_.unsaved_shown);
  EXPECT_NE(dialogs_.shown.back().text.find("16 MB"), std::string::npos);
}

// A start that wrote back a list with names filled in says what it did, not that something was
// lost, and names both files by their full paths.
TEST_F(LauncherTest, AStartThatFillsEmptyNamesSaysSo) {
  namespace fs = std::filesystem;
  const fs::path file = folder_ / "shortcuts.json";
  const std::string full = path_to_utf8(fs::absolute(file).lexically_normal());
  start_with(R"([{"name": "", "type": "file", "path": "/t/X"}])");
  EXPECT_EQ(names(), "X ");
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, texts::names_filled_message(full, full + ".bak"));
  EXPECT_EQ(read_bytes(file), format_item_file(std::vector<LaunchItem>{{"X", "file", "/t/X"}}));
}

}  // namespace
}  // namespace tessarin::testing
