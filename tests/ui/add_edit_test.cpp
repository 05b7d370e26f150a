// Tests of adding, editing and the text prompt: the real window with the fake dialogs, and the
// real prompt answered from Tcl.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/texts.h"
#include "model/item_rules.h"
#include "platform/base/paths.h"
#include "platform/files/file_path_rule.h"
#include "storage/settings_file.h"
#include "support/gui_fixture.h"
#include "support/system_ui.h"
#include "ui/tk_dialogs.h"
#include "write_counter.h"

namespace tessarin::testing {
namespace {

// Runs the add and edit commands in the real window with queued dialog answers, then the real Tk
// prompt. A table case usually resets the fixture with fresh, starts the launcher on a known list,
// fills the queues of dialogs_, runs one command and compares the recorded dialogs, the items in
// memory, shortcuts.json and the selected row. Answers must be queued before the command, which
// asks for them while it runs. make_target, native and dialog_form turn one relative path into the
// forms that the dialog and the list use. The last test uses TkDialogs on an interpreter of its
// own instead of the fakes.
const char* const kPathQuestion =
    "是否重新选择文件/快捷方式路径？\n\n是：重新选择\n否：保留原路径，仅修改名称\n取消：放弃编辑";

// Reduces the recorded filters to label and pattern pairs, so that they compare directly, order
// included, with kAddFilters and kReselectFilters.
Filters filters_of(const ShownDialog& shown) {
  Filters result;
  for (const FileFilter& filter : shown.filters) result.emplace_back(filter.label, filter.patterns);
  return result;
}

// A file path as this system's launcher stores it: Linux keeps the dialog's path as it is;
// Windows writes it with '\\' (Tk's dialog answers with '/' there too).
std::string stored_form(const std::string& on_linux, const std::string& on_windows) {
  return platform::system_file_path_rule() == FilePathRule::windows ? on_windows : on_linux;
}

// Joins the kinds with single blanks, so one comparison checks the number, kind and order of the
// dialogs: a file choice followed by a name prompt reads "open_files string". No dialog at all
// gives an empty string.
std::string kinds_of(const std::vector<ShownDialog>& shown) {
  std::string result;
  for (const ShownDialog& dialog : shown) result += (result.empty() ? "" : " ") + dialog.kind;
  return result;
}

// Adds a second folder for the files that dialogs choose, and the helpers that name them. The
// tests open shortcuts.json and launcher_settings.json by bare name, so they count on the working
// directory being the fixture's dir_.
class AddEditTest : public GuiTest {
 protected:
  // Drops the running launcher and the dialog record, so that a table case starts anew.
  void fresh() {
    // The application goes before the interpreter whose widgets and variables it uses.
    app_.reset();
    interp_.reset();
    // A new object also drops answers left in the queues and the on_show hook. Several cases queue
    // answers that must stay unused, and these must not serve the next case.
    dialogs_ = FakeDialogs();
  }

  // The records of the item file exactly as written, without the loader's normalisation.
  std::vector<LaunchItem> stored_items() {
    // The lookups with at throw when a key is missing, so an incomplete record fails the test
    // instead of reading as an empty text.
    std::vector<LaunchItem> result;
    for (const auto& element : nlohmann::json::parse(read_bytes("shortcuts.json"))) {
      result.push_back({element.at("name"), element.at("type"), element.at("path")});
    }
    return result;
  }

  // Loads the file anew at each call, so it tells what the next start would find, not what the
  // window shows at the moment. The edit tests depend on that difference.
  bool settings_say_single_click() {
    return load_settings("launcher_settings.json").single_click_launch;
  }

  // An empty file (and its folders) at relative ('/' between folders) in a folder of its own,
  // beside the list's; answers its path as Tk's file dialog gives it, with '/' on Windows too.
  std::string make_target(const std::string& relative) {
    // make_preferred turns '/' into '\\' on Windows and changes nothing on Linux. The file is made
    // under this form, while the answer below is built from the path again in the dialog's form.
    const std::filesystem::path file =
        (targets_.path() / platform::path_from_utf8(relative)).make_preferred();
    std::filesystem::create_directories(file.parent_path());
    write_bytes(file, "");
    return dialog_form(targets_.path() / platform::path_from_utf8(relative));
  }
  // relative in the folder of targets as the list stores it: in the system's own form.
  std::string native(const std::string& relative) {
    return platform::path_to_utf8(
        (targets_.path() / platform::path_from_utf8(relative)).make_preferred());
  }
  // The replacement is bound to the Windows rule because '\\' is an ordinary character in a Linux
  // file name; replacing it there would name another file.
  static std::string dialog_form(const std::filesystem::path& path) {
    std::string text = platform::path_to_utf8(path);
    if (platform::system_file_path_rule() == FilePathRule::windows)
      std::replace(text.begin(), text.end(), '\\', '/');
    return text;
  }
  // An item of the item file as its JSON array element.
  static std::string element(const std::string& name, const std::string& type,
                             const std::string& path) {
    // dump escapes quotes and backslashes, so a Windows path such as C:\x still makes valid JSON
    // when a test puts it into the item file.
    return nlohmann::json{{"name", name}, {"type", type}, {"path", path}}.dump();
  }

  // Kept apart from the list's folder so that the chosen files do not turn up in dir_.names(),
  // which one test compares with the exact set of files expected there.
  TempFolder targets_;
};

// The edit tests read "not written" from a count of zero: the counter sees every way the file is
// written (the safe writer's first save and its replacement of the file, a plain write) and only
// those of its own file.
TEST(WriteCounterTest, SeesEachWriteOfItsFileOnly) {
  // The count is compared with "greater than" because one save may be seen as several writes. seen
  // is taken again after each step, so each comparison covers a single write.
  TempFolder folder;
  const std::filesystem::path file = folder / "launcher_settings.json";
  WriteCounter writes(folder.path(), "launcher_settings.json");
  EXPECT_EQ(writes.count(), 0);
  write_bytes(folder / "other.json", "{}");
  EXPECT_EQ(writes.count(), 0);
  ASSERT_TRUE(write_settings(file, {true}).ok());
  int seen = writes.count();
  EXPECT_GT(seen, 0);
  // The same call as before, but now the file exists, so this covers the replacement of a file and
  // not its first creation.
  ASSERT_TRUE(write_settings(file, {true}).ok());
  EXPECT_GT(writes.count(), seen);
  seen = writes.count();
  write_bytes(file, "{}");
  EXPECT_GT(writes.count(), seen);
  seen = writes.count();
  // Reading and removing must leave the count alone: the edit tests load the settings file from
  // inside a dialog while a counter runs and still expect zero.
  EXPECT_EQ(load_settings(file).single_click_launch, true);
  std::filesystem::remove(file);
  EXPECT_EQ(writes.count(), seen);
}

// Covers the name and the type given to a chosen file. Blanks around the answer go, the
// ideographic blank included, while inner blanks stay; a blank answer takes the file's name
// without its extension. "Site.URL" becomes a url_file, so the letter case of the extension does
// not matter for the type.
TEST_F(AddEditTest, AddFileItemAppendsTheChosenPathUnderTheGivenName) {
  struct Case {
    const char* file;  // in the folder of targets
    const char* name_answer;
    const char* default_name;
    const char* name;
    const char* type;
  };
  const Case cases[] = {
      {"记事本.exe", "  我的 记事本　", "记事本", "我的 记事本", "file"},
      {"Site.URL", " \u3000\t", "Site", "Site", "url_file"},
      {"run.py", "", "run", "run", "file"},
      {"工具/目标 脚本/记录 目录.bat", "", "记录 目录", "记录 目录", "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fresh();
    start_with_names("AB");
    const LaunchItem expected{c.name, c.type, native(c.file)};
    // The outer braces hold one answer per dialog, the inner ones the files chosen in that dialog;
    // here a single dialog returns a single file.
    dialogs_.files_answers = {{make_target(c.file)}};
    dialogs_.string_answers = {c.name_answer};
    tcl({app_->add_file_button, "invoke"});

    ASSERT_EQ(kinds_of(dialogs_.shown), "open_files string");
    EXPECT_EQ(dialogs_.shown[0].title, "选择快捷方式或程序");
    EXPECT_EQ(filters_of(dialogs_.shown[0]), kAddFilters);
    EXPECT_EQ(dialogs_.shown[1].title, "项目名称");
    EXPECT_EQ(dialogs_.shown[1].text, "请输入显示名称：");
    EXPECT_EQ(dialogs_.shown[1].initial, std::optional<std::string>(c.default_name));

    // The list starts with A and B, so the addition is the third item and its row, counted from
    // zero, is 2.
    ASSERT_EQ(app_->items().size(), 3u);
    EXPECT_EQ(app_->items().back(), expected);
    EXPECT_EQ(stored_items(), app_->items());
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(detail()[0], expected.name);
    EXPECT_EQ(detail()[2], expected.path);
  }
}

TEST_F(AddEditTest, AddUrlItemPutsHttpsOnlyInFrontOfAddressesWithoutAScheme) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"  www.example.com/a\u3000", "https://www.example.com/a"},
      {"HTTP://Example.com/X", "HTTP://Example.com/X"},
      {" hTtPs://a.b/c ", "hTtPs://a.b/c"},
      {"localhost:8080/x", "https://localhost:8080/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fresh();
    start_with({});
    // The first answer is the address, the second the name. The blank name makes the launcher fall
    // back on its proposal, which is then compared with the text the prompt was opened with.
    dialogs_.string_answers = {c.typed, "\u3000"};
    tcl({app_->add_url_button, "invoke"});

    ASSERT_EQ(kinds_of(dialogs_.shown), "string string");
    EXPECT_EQ(dialogs_.shown[0].title, "添加网址");
    EXPECT_EQ(dialogs_.shown[0].text, "请输入网址（以 http:// 或 https:// 开头）：");
    EXPECT_EQ(dialogs_.shown[0].initial, std::nullopt);
    ASSERT_EQ(app_->items().size(), 1u);
    const LaunchItem& added = app_->items()[0];
    EXPECT_EQ(added.type, "url");
    EXPECT_EQ(added.path, c.stored);
    // A blank name answer takes the proposed name.
    EXPECT_EQ(dialogs_.shown[1].initial, std::optional<std::string>(added.name));
    EXPECT_EQ(stored_items(), app_->items());
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(detail(), (std::vector<std::string>{added.name, "网址", c.stored}));
  }
  // There is no fresh here: the launcher and the dialog record of the last case go on. Its two
  // prompts hold positions 0 and 1 of shown, so the new name prompt is at 3. The proposed name is
  // the host alone, without the path.
  dialogs_.string_answers = {"www.example.com/a", " 例子 "};
  app_->launcher().add_url_item();
  EXPECT_EQ(app_->items().back(), (LaunchItem{"例子", "url", "https://www.example.com/a"}));
  EXPECT_EQ(dialogs_.shown[3].initial, std::optional<std::string>("www.example.com"));
}

// An empty queue stands for a dialog that was cancelled. Where an "X" is queued behind the refused
// answer, it is a name that would be accepted if the command wrongly went on, and the list would
// then show a fourth item.
TEST_F(AddEditTest, CancellingAnAdditionOrABlankAddressChangesNothing) {
  struct Case {
    const char* label;
    bool url;
    std::deque<std::vector<std::string>> files;
    std::deque<std::optional<std::string>> strings;
    const char* dialogs;
  };
  const Case cases[] = {
      {"file dialog cancelled", false, {}, {}, "open_files"},
      {"file dialog empty", false, {{""}}, {"X"}, "open_files"},
      {"file name cancelled", false, {{make_target("n.exe")}}, {}, "open_files string"},
      {"address cancelled", true, {}, {}, "string"},
      {"address blank", true, {}, {" \u3000\t", "X"}, "string"},
      {"url name cancelled", true, {}, {"example.com", std::nullopt}, "string string"},
      // Refused with a box before the name is asked.
      {"address of another scheme", true, {}, {"ftp://ftp.example.org", "X"}, "string error"},
      {"address naming a script", true, {}, {"javascript:alert(1)", "X"}, "string error"},
      {"address with blanks", true, {}, {"not a url", "X"}, "string error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fresh();
    start_with_names("ABC");
    app_->select_row(1);
    // Start-up needs the file, but the command must not write it. With the file removed, its
    // absence at the end proves that nothing was saved, even a save with the same content.
    std::filesystem::remove("shortcuts.json");
    dialogs_.files_answers = c.files;
    dialogs_.string_answers = c.strings;
    if (c.url) {
      app_->launcher().add_url_item();
    } else {
      app_->launcher().add_file_item();
    }
    EXPECT_EQ(kinds_of(dialogs_.shown), c.dialogs);
    EXPECT_EQ(names(), "ABC");
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(selected(), 1);
    EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  }
}

// The stored list holds one file and one address, and each case offers one of them again in
// another spelling. The address counts as the same even if scheme, host and path differ in letter
// case or the scheme is left out; for files the system's path rule decides.
TEST_F(AddEditTest, DuplicatesAreReportedAfterTheNamePrompt) {
  const bool windows = platform::system_file_path_rule() == FilePathRule::windows;
  struct Case {
    bool url;
    const char* answer;  // a file: its path in the folder of targets
    const char* notice;  // nullptr: another item, added
  };
  const char* const kFileExists = "该项目已存在。";
  const Case cases[] = {
      {false, "Apps/Tool.exe", kFileExists},
      // One file on Windows; other names on Linux, where letter case and '\\' count.
      {false, "apps/TOOL.EXE", windows ? kFileExists : nullptr},
      {false, "Apps\\Tool.exe", windows ? kFileExists : nullptr},
      {true, "HTTPS://EXAMPLE.COM/X", "该网址已存在。"},
      {true, "example.com/X", "该网址已存在。"},
  };
  // Made once before the loop, so that the path stored for T names a file that exists in every
  // case.
  make_target("Apps/Tool.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    fresh();
    start_with({element("T", "file", native("Apps/Tool.exe")),
                R"({"name":"W","type":"url","path":"https://Example.com/x"})"});
    std::filesystem::remove("shortcuts.json");
    if (c.url) {
      dialogs_.string_answers = {c.answer, "新"};
      app_->launcher().add_url_item();
    } else {
      // The name as it stands, its folders made with '/' alone.
      make_target(c.answer);
      // The answer is joined by hand because dialog_form over the whole path would turn the '\\'
      // of "Apps\\Tool.exe" into '/' on Windows, and the case would no longer test that spelling.
      dialogs_.files_answers = {{dialog_form(targets_.path()) + "/" + c.answer}};
      dialogs_.string_answers = {"新"};
      app_->launcher().add_file_item();
    }
    // Reached only where the path rule tells the two spellings apart, as on Linux. The item is
    // then added like any other and the duplicate checks below do not apply.
    if (c.notice == nullptr) {
      ASSERT_EQ(kinds_of(dialogs_.shown), "open_files string");
      EXPECT_EQ(names(), "TW新");
      EXPECT_EQ(stored_items(), app_->items());
      continue;
    }
    ASSERT_EQ(kinds_of(dialogs_.shown), c.url ? "string string info" : "open_files string info");
    EXPECT_EQ(dialogs_.shown.back().title, "提示");
    EXPECT_EQ(dialogs_.shown.back().text, c.notice);
    EXPECT_EQ(names(), "TW");
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  }
}

// Editing pauses single-click mode on screen only. The hook samples the settings file and the
// status line as each dialog opens, which is the only time the pause can be seen, since the mode
// is back when the command returns.
TEST_F(AddEditTest, EditOfAWebAddressInSingleClickModeRunsInEditMode) {
  start_with({R"({"name":"Z","type":"file","path":"/t/z"})",
              R"({"name":"W","type":"url","path":"https://old.example/a"})"});
  app_->select_row(1);
  // Created after the launcher has started, so that only writes made by the edit itself are
  // counted.
  WriteCounter settings_writes(dir_.path(), "launcher_settings.json");
  std::vector<std::string> seen;  // the mode on file and on screen while each dialog is open
  dialogs_.on_show = [&](const ShownDialog&) {
    seen.push_back(std::string(settings_say_single_click() ? "on" : "off") +
                   (app_->status_var.get() == texts::kStatusEditMode ? " edit" : " other"));
  };
  dialogs_.string_answers = {"  新 名字 ", " new.example/b "};
  tcl({app_->edit_button, "invoke"});

  ASSERT_EQ(kinds_of(dialogs_.shown), "string string");
  EXPECT_EQ(dialogs_.shown[0].title, "编辑名称");
  EXPECT_EQ(dialogs_.shown[0].text, "请输入名称：");
  EXPECT_EQ(dialogs_.shown[0].initial, std::optional<std::string>("W"));
  EXPECT_EQ(dialogs_.shown[1].title, "编辑网址");
  EXPECT_EQ(dialogs_.shown[1].text, "请输入网址：");
  EXPECT_EQ(dialogs_.shown[1].initial, std::optional<std::string>("https://old.example/a"));
  // The file keeps the user's choice while the edit pauses single-click mode on screen, so a
  // kill in the middle of the edit cannot leave the pause behind as the preference.
  EXPECT_EQ(seen, (std::vector<std::string>{"on edit", "on edit"}));

  EXPECT_EQ(app_->items()[1], (LaunchItem{"新 名字", "url", "https://new.example/b"}));
  EXPECT_EQ(stored_items(), app_->items());
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(detail(), (std::vector<std::string>{"新 名字", "网址", "https://new.example/b"}));
  EXPECT_EQ(settings_writes.count(), 0);
  EXPECT_TRUE(settings_say_single_click());
  EXPECT_EQ(app_->status_var.get(), texts::kStatusSingleClick);
  EXPECT_TRUE(app_->single_click_launch_var.get_bool());
}

// Each case leaves the edit at another point, and the whole table runs in both modes. The rows are
// A (a file), W (an address) and B (a file), so row also picks the sequence of dialogs: an address
// prompt for W, the path question for the files.
TEST_F(AddEditTest, EveryWayOutOfAnEditChangesNothingAndRestoresTheMode) {
  struct Case {
    const char* label;
    std::optional<int> row;
    std::deque<std::optional<std::string>> strings;
    std::deque<Answer> questions;
    std::deque<std::optional<std::string>> files;
    const char* dialogs;
    const char* last_title;
    const char* last_text;
  };
  // Only a.exe is created. The duplicate case can therefore choose an existing file and get as far
  // as the duplicate notice, while gone.exe must end in the report of a missing file.
  make_target("a.exe");
  const std::string chosen_missing =
      "所选的文件不存在：\n" + native("gone.exe") + "\n\n项目列表没有改变。";
  // Kept in a named string, like chosen_missing, because the table stores only the pointer from
  // c_str(). A temporary would be gone before the loop reads it.
  const std::string refused_url = texts::refused_url_message("mailto:a@b.example");
  const Case cases[] = {
      {"nothing selected",
       std::nullopt,
       {"X"},
       {Answer::no},
       {},
       "info",
       "提示",
       "请先选中一个项目。"},
      {"name cancelled", 0, {}, {Answer::no}, {}, "string", "编辑名称", "请输入名称："},
      {"url name cancelled", 1, {}, {}, {}, "string", "编辑名称", "请输入名称："},
      {"address cancelled",
       1,
       {"X", std::nullopt},
       {},
       {},
       "string string",
       "编辑网址",
       "请输入网址："},
      {"address blank",
       1,
       {"X", " \u3000 "},
       {},
       {},
       "string string error",
       "错误",
       "网址不能为空。"},
      {"address of another scheme",
       1,
       {"X", " mailto:a@b.example "},
       {},
       {},
       "string string error",
       "错误",
       refused_url.c_str()},
      {"path question cancelled",
       0,
       {"X"},
       {Answer::cancel},
       {},
       "string yes_no_cancel",
       "编辑路径",
       kPathQuestion},
      {"re-selection cancelled",
       0,
       {"X"},
       {Answer::yes},
       {},
       "string yes_no_cancel open_file",
       "重新选择快捷方式或程序",
       ""},
      {"re-selection empty",
       0,
       {"X"},
       {Answer::yes},
       {""},
       "string yes_no_cancel open_file",
       "重新选择快捷方式或程序",
       ""},
      {"duplicate",
       2,
       {"X"},
       {Answer::yes},
       // The path of A, as each system tells files apart.
       {dialog_form(targets_.path()) + stored_form("/a.exe", "/A.EXE")},
       "string yes_no_cancel open_file info",
       "提示",
       "修改后会与现有项目重复。"},
      {"re-selected file not there",
       0,
       {"X"},
       {Answer::yes},
       {dialog_form(targets_.path() / "gone.exe")},
       "string yes_no_cancel open_file error",
       "文件不存在",
       chosen_missing.c_str()},
  };
  // Both modes are needed: an edit that simply switched single-click mode on at its end would pass
  // the first round and fail the second.
  for (const bool single_click : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) +
                   (single_click ? " in single-click mode" : " in edit mode"));
      fresh();
      start_with({element("A", "file", native("a.exe")),
                  R"({"name":"W","type":"url","path":"https://w.example"})",
                  element("B", "file", native("b.exe"))},
                 single_click);
      const std::vector<LaunchItem> before = app_->items();
      if (c.row) {
        app_->select_row(*c.row);
      } else {
        // Setting the selection to an empty list of rows clears it, which the "nothing selected"
        // case needs and selected() must still report afterwards.
        tcl({app_->listbox, "selection", "set", ""});
      }
      // Both files are removed after the start, so a file that exists later can only come from the
      // edit. The hook reports "unwritten" as long as there is no settings file.
      std::filesystem::remove("shortcuts.json");
      std::filesystem::remove("launcher_settings.json");
      WriteCounter settings_writes(dir_.path(), "launcher_settings.json");
      std::vector<std::string> seen;
      dialogs_.on_show = [&](const ShownDialog&) {
        seen.push_back(std::string(!std::filesystem::exists("launcher_settings.json") ? "unwritten"
                                   : settings_say_single_click()                      ? "on"
                                                                                      : "off") +
                       (app_->status_var.get() == texts::kStatusEditMode ? " edit" : " other"));
      };
      dialogs_.string_answers = c.strings;
      dialogs_.yes_no_cancel_answers = c.questions;
      dialogs_.file_answers = c.files;
      app_->launcher().edit_selected_item();

      // The sequence is asserted first, since it also guarantees that shown is not empty before
      // back() is used.
      ASSERT_EQ(kinds_of(dialogs_.shown), c.dialogs);
      EXPECT_EQ(dialogs_.shown.back().title, c.last_title);
      EXPECT_EQ(dialogs_.shown.back().text, c.last_text);
      EXPECT_EQ(app_->items(), before);
      EXPECT_EQ(selected(), c.row);
      EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
      // On screen the edit runs in edit mode; the settings file is never written for it.
      EXPECT_EQ(seen, std::vector<std::string>(dialogs_.shown.size(), "unwritten edit"));
      EXPECT_EQ(settings_writes.count(), 0);
      EXPECT_FALSE(std::filesystem::exists("launcher_settings.json"));
      EXPECT_EQ(app_->single_click_launch_var.get_bool(), single_click);
      EXPECT_EQ(app_->status_var.get(),
                single_click ? texts::kStatusSingleClick : texts::kStatusEditMode);
    }
  }
}

// The type is worked out again from the final path in every edit, even when the path is kept: a
// "file" at Site.URL becomes a url_file and the unknown type "weird" becomes "file". A blank name
// answer keeps the old name. The kept C:\x paths are accepted although the test creates no such
// files; only a newly chosen file has to exist.
TEST_F(AddEditTest, EditedItemTakesTheTypeOfItsPathAndKeepsItsRow) {
  struct Case {
    LaunchItem item;
    const char* name_answer;
    Answer question;
    std::optional<std::string> file;  // in the folder of targets
    LaunchItem expected;
  };
  const Case cases[] = {
      {{"A", "file", "C:\\x\\Site.URL"}, "", Answer::no, {}, {"A", "url_file", "C:\\x\\Site.URL"}},
      {{"A", "weird", "C:\\x\\a.exe"}, "  B\u3000", Answer::no, {}, {"B", "file", "C:\\x\\a.exe"}},
      {{"A", "file", "C:\\x\\a.exe"},
       "\u3000 \t",
       Answer::yes,
       "y/b.url",
       {"A", "url_file", native("y/b.url")}},
      {{"A", "url_file", "C:\\x\\a.url"},
       "A",
       Answer::yes,
       "y/c d.lnk",
       {"A", "file", native("y/c d.lnk")}},
      // Its own path in other letters: no duplicate of itself.
      {{"A", "file", native("x/a.exe")},
       "A",
       Answer::yes,
       "X/A.EXE",
       {"A", "file", native("X/A.EXE")}},
  };
  // The last case starts from this file and chooses X/A.EXE, which make_target creates as a second
  // file on Linux and which is the same file on Windows. The edit must succeed either way.
  make_target("x/a.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.type + " " + c.item.path);
    fresh();
    const nlohmann::json element = {
        {"name", c.item.name}, {"type", c.item.type}, {"path", c.item.path}};
    start_with({R"({"name":"Z","type":"file","path":"C:\\z.exe"})", element.dump()});
    app_->select_row(1);
    dialogs_.string_answers = {c.name_answer};
    dialogs_.yes_no_cancel_answers = {c.question};
    // Queued only when the case chooses a new file. Without it the command must not open the file
    // dialog at all, which the expected sequence of dialogs confirms.
    if (c.file) dialogs_.file_answers = {make_target(*c.file)};
    app_->launcher().edit_selected_item();

    ASSERT_EQ(kinds_of(dialogs_.shown), c.question == Answer::yes ? "string yes_no_cancel open_file"
                                                                  : "string yes_no_cancel");
    EXPECT_EQ(dialogs_.shown[0].initial, std::optional<std::string>("A"));
    EXPECT_EQ(dialogs_.shown[1].title, "编辑路径");
    EXPECT_EQ(dialogs_.shown[1].text, kPathQuestion);
    if (c.question == Answer::yes) {
      EXPECT_EQ(dialogs_.shown[2].title, "重新选择快捷方式或程序");
      EXPECT_EQ(filters_of(dialogs_.shown[2]), kReselectFilters);
    }
    ASSERT_EQ(app_->items().size(), 2u);
    EXPECT_EQ(app_->items()[1], c.expected);
    EXPECT_EQ(stored_items(), app_->items());
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(detail()[0], c.expected.name);
    EXPECT_EQ(detail()[1], get_type_text(c.expected.type));
  }
}

TEST_F(AddEditTest, FailureLeavingAnEditStillRestoresSingleClickMode) {
  start_with_names("AB");
  // Only the name prompt throws, in the middle of the edit, when the mode is already paused. The
  // exception must reach the caller, and the mode must be restored on the way out, not just after
  // a normal return.
  dialogs_.on_show = [](const ShownDialog& shown) {
    if (shown.kind == "string") throw std::runtime_error("prompt broke");
  };
  EXPECT_THROW(app_->launcher().edit_selected_item(), std::runtime_error);
  EXPECT_TRUE(settings_say_single_click());
  EXPECT_TRUE(app_->single_click_launch_var.get_bool());
  EXPECT_EQ(app_->status_var.get(), texts::kStatusSingleClick);
  EXPECT_EQ(names(), "AB");
}

// Runs every command that changes the list against a read-only item file. The change stays in
// memory and on screen, the user gets a report, and the list is marked as unsaved until a later
// save succeeds.
TEST_F(AddEditTest, FailedWriteOfTheItemFileIsReportedAndTheNextCommandWorks) {
  struct Case {
    const char* label;
    // A pointer to the member function lets one loop drive all six commands; each takes its dialog
    // answers from the queues filled below.
    void (Launcher::*command)();
    std::deque<std::vector<std::string>> files;
    std::deque<std::optional<std::string>> strings;
    std::deque<bool> yes_no;
    std::deque<Answer> questions;
    const char* names_after;
    int selected_after;
  };
  // B, at row 1 of ABC, is the selected item. Moving it up gives BAC with row 0 selected, moving
  // it down ACB with row 2; removing it gives AC, where the selection stays at row 1 and so falls
  // on C.
  const Case cases[] = {
      {"add file", &Launcher::add_file_item, {{make_target("N.exe")}}, {" N "}, {}, {}, "ABCN", 3},
      {"add url", &Launcher::add_url_item, {}, {"n.example", "N"}, {}, {}, "ABCN", 3},
      {"edit", &Launcher::edit_selected_item, {}, {"N"}, {}, {Answer::no}, "ANC", 1},
      {"remove", &Launcher::remove_selected_item, {}, {}, {true}, {}, "AC", 1},
      {"move up", &Launcher::move_selected_up, {}, {}, {}, {}, "BAC", 0},
      {"move down", &Launcher::move_selected_down, {}, {}, {}, {}, "ACB", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fresh();
    start_with_names("ABC");
    app_->select_row(1);
    namespace fs = std::filesystem;
    // Without a write permission bit the file counts as not writable, also for root.
    fs::permissions("shortcuts.json",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Taken after the launcher has started and before the command, so the later comparison shows
    // that the failed save left the file as it was, byte for byte.
    const std::string bytes_before = read_bytes("shortcuts.json");
    dialogs_.files_answers = c.files;
    dialogs_.string_answers = c.strings;
    dialogs_.yes_no_answers = c.yes_no;
    dialogs_.yes_no_cancel_answers = c.questions;
    (app_->launcher().*c.command)();

    ASSERT_FALSE(dialogs_.shown.empty());
    // Refers into the record of dialogs, so it is to be used only until the next command adds
    // another dialog to it.
    const ShownDialog& report = dialogs_.shown.back();
    EXPECT_EQ(report.kind, "error");
    EXPECT_EQ(report.title, "保存失败");
    EXPECT_NE(report.text.find("shortcuts.json"), std::string::npos) << report.text;
    // The list shows the change, the file keeps its old text and no temporary file is left.
    EXPECT_EQ(names(), c.names_after);
    // The expected rows are built from the items in memory, which shows that the window was
    // redrawn even though the save failed.
    std::vector<std::string> shown_rows;
    for (const LaunchItem& item : app_->items()) shown_rows.push_back(make_display_text(item));
    EXPECT_EQ(rows(), shown_rows);
    EXPECT_EQ(selected(), c.selected_after);
    EXPECT_EQ(detail()[0], app_->items()[static_cast<std::size_t>(c.selected_after)].name);
    EXPECT_EQ(read_bytes("shortcuts.json"), bytes_before);
    EXPECT_EQ(dir_.names(), (std::set<std::string>{"launcher_settings.json", "shortcuts.json"}));
    EXPECT_TRUE(settings_say_single_click());
    EXPECT_EQ(app_->status_var.get(), texts::kStatusSingleClick);
    // The box names the file by its full path, and the list's frame says the list is not saved.
    EXPECT_NE(report.text.find(platform::path_to_utf8(fs::absolute("shortcuts.json"))),
              std::string::npos)
        << report.text;
    EXPECT_EQ(tcl({app_->list_frame, "cget", "-text"}).str(), texts::kListFrameTitleUnsaved);
    // A label frame made for the purpose tells the default text colour without fixing a value
    // here. saved_colour holds the path of that widget, which the next lines query and destroy.
    const std::string saved_colour = tcl({"labelframe", ".colour_probe"}).str();
    const std::string normal_colour = tcl({saved_colour, "cget", "-foreground"}).str();
    tcl({"destroy", saved_colour});
    EXPECT_NE(tcl({app_->list_frame, "cget", "-foreground"}).str(), normal_colour);

    // Once the file is writable again the next command saves the whole list, the change of the
    // failed command included, and the frame's title is as before.
    fs::permissions("shortcuts.json", fs::perms::owner_write, fs::perm_options::add);
    // The error report stays in the record, so its length is noted here and only the dialogs that
    // follow are judged. "string string" then also means that no second error box came up.
    const std::size_t shown_before = dialogs_.shown.size();
    dialogs_.string_answers = {"next.example", "Next"};
    tcl({app_->add_url_button, "invoke"});
    EXPECT_EQ(kinds_of({dialogs_.shown.begin() + static_cast<std::ptrdiff_t>(shown_before),
                        dialogs_.shown.end()}),
              "string string");
    EXPECT_EQ(names(), std::string(c.names_after) + "Next");
    // The file now equals the whole list, so the earlier change was saved together with the new
    // address and not lost with the failed write.
    EXPECT_EQ(stored_items(), app_->items());
    EXPECT_EQ(selected(), static_cast<int>(app_->items().size()) - 1);
    EXPECT_EQ(tcl({app_->list_frame, "cget", "-text"}).str(), texts::kListFrameTitle);
    EXPECT_EQ(tcl({app_->list_frame, "cget", "-foreground"}).str(), normal_colour);
  }
}

// The real text prompt, answered by a Tcl script that runs once the prompt holds the grab and the
// focus, as the user would answer it.
TEST(AddEditPromptTest, AnswersTheEntryVerbatimOnlyWhenAccepted) {
  struct Case {
    const char* label;
    const char* action;
    std::optional<std::string> expected;
  };
  // Holds what Tcl would treat specially: a command in brackets, a variable, an open brace, a
  // backslash and quotes, with blanks at both ends. It must come back unchanged, neither evaluated
  // nor trimmed.
  const std::string typed = " [exec touch x] $env(HOME) {a\u3000\\ \"q\" ";
  const Case cases[] = {
      {"Return", "<Return>", typed},
      {"keypad Enter", "<KP_Enter>", typed},
      {"Escape", "<Escape>", std::nullopt},
      {"OK on an empty entry", "ok-empty", ""},
      {"cancel button", "cancel", std::nullopt},
      {"window closed", "close", std::nullopt},
      {"main window destroyed", "destroy", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case has its own interpreter, because the last one destroys the main window and nothing
    // more could be opened in it.
    tk::Interp interp;
    TkDialogs dialogs(interp);
    add_press_key_command(interp);
    // The text goes in as a variable and the fixed script reads it as $::typed, so it needs no
    // quoting and cannot alter the script.
    interp.set_var("::typed", typed);
    interp.set_var("::action", c.action);
    // The timers are set before ask_string, which waits in the event loop until the prompt is
    // answered. The script looks again every 20 ms until grab and focus are in place, notes what
    // the prompt shows, and then acts. "close" runs the handler that the window manager would
    // call.
    interp.eval_fixed(R"tcl(
      set ::seen {}
      proc ::answer_when_open {} {
        set w .tessarin_prompt
        if {[grab current] ne $w || [focus -lastfor $w] ne "$w.entry"} {
          after 20 ::answer_when_open
          return
        }
        set ::seen [list [wm title $w] [$w.prompt cget -text] [$w.entry get] \
            [$w.entry selection present]]
        switch -- $::action {
          ok-empty { $w.entry delete 0 end; $w.buttons.ok invoke }
          cancel { $w.buttons.cancel invoke }
          close { uplevel #0 [wm protocol $w WM_DELETE_WINDOW] }
          destroy { destroy . }
          default {
            $w.entry delete 0 end
            $w.entry insert 0 $::typed
            # Keys go where the display's focus is; without a window manager nobody gives it.
            focus -force $w.entry
            ::tessarin_test::press_key $w.entry $::action
          }
        }
      }
      after 20 ::answer_when_open
      # A prompt that never answers fails the case instead of hanging the tests.
      set ::hung 0
      set ::watchdog [after 5000 {set ::hung 1; set ::tessarin::prompt_answer cancel}]
    )tcl");
    // Title, label and initial text also contain brackets, a dollar sign and braces, so the
    // comparison with seen checks that they are shown literally.
    const std::optional<std::string> answer =
        dialogs.ask_string("标题 [t]", "提示 $p：", std::string("初始 {值}"));
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(interp.get_var("::hung").str(), "0");
    // The timer has to be cancelled because, had it fired, it would have set an answer by itself;
    // hung still being 0 shows that it did not.
    interp.call({"after", "cancel", interp.get_var("::watchdog")});
    // The final "1" means that the initial text was selected when the prompt opened, so typing
    // replaces it.
    EXPECT_EQ(*tk::Interp::split_list(interp.get_var("::seen").str()),
              (std::vector<std::string>{"标题 [t]", "提示 $p：", "初始 {值}", "1"}));
    // Once the main window is destroyed, Tk's commands such as winfo no longer work in that
    // interpreter, so this case is left out. In the others "0 {}" means that the prompt is gone
    // and no grab remains.
    if (std::string(c.action) != "destroy") {
      EXPECT_EQ(interp.eval_fixed("list [winfo exists .tessarin_prompt] [grab current]").str(),
                "0 {}");
    }
  }
}

}  // namespace
}  // namespace tessarin::testing
