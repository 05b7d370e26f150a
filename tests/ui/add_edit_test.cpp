#include <nlohmann/json.hpp>
#include <stdexcept>

#include "gui_fixture.h"
#include "storage/settings_file.h"
#include "ui/texts.h"

namespace tessarin::testing {
namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

const Filters kAddFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url"},
    {"快捷方式", "*.lnk"},
    {"程序", "*.exe"},
    {"批处理", "*.bat *.cmd"},
    {"网址快捷方式", "*.url"},
    {"所有文件", "*.*"},
};
const Filters kReselectFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url"},
    {"所有文件", "*.*"},
};
const char* const kPathQuestion =
    "是否重新选择文件/快捷方式路径？\n\n是：重新选择\n否：保留原路径，仅修改名称\n取消：放弃编辑";

Filters filters_of(const ShownDialog& shown) {
  Filters result;
  for (const FileFilter& filter : shown.filters) result.emplace_back(filter.label, filter.patterns);
  return result;
}

std::string kinds_of(const std::vector<ShownDialog>& shown) {
  std::string result;
  for (const ShownDialog& dialog : shown) result += (result.empty() ? "" : " ") + dialog.kind;
  return result;
}

class AddEditTest : public GuiTest {
 protected:
  // Drops the running launcher and the dialog record, so that a table case starts anew.
  void fresh() {
    app_.reset();
    interp_.reset();
    dialogs_ = FakeDialogs();
  }

  // The records of the item file exactly as written, without the loader's normalisation.
  std::vector<LaunchItem> stored_items() {
    std::vector<LaunchItem> result;
    for (const auto& element : nlohmann::json::parse(read_bytes("shortcuts.json"))) {
      result.push_back({element.at("name"), element.at("type"), element.at("path")});
    }
    return result;
  }

  bool settings_say_single_click() {
    return load_settings("launcher_settings.json").single_click_launch;
  }
};

TEST_F(AddEditTest, AddFileItemAppendsTheChosenPathUnderTheGivenName) {
  struct Case {
    const char* path;
    const char* name_answer;
    const char* default_name;
    LaunchItem expected;
  };
  const Case cases[] = {
      {"C:\\Tools\\记事本.exe",
       "  我的 记事本　",
       "记事本",
       {"我的 记事本", "file", "C:\\Tools\\记事本.exe"}},
      {"D:\\Links\\Site.URL", " \u3000\t", "Site", {"Site", "url_file", "D:\\Links\\Site.URL"}},
      {"/opt/tools/run.py", "", "run", {"run", "file", "/opt/tools/run.py"}},
      {" /x/a.bat ", "B", "a", {"B", "file", " /x/a.bat "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fresh();
    start_with_names("AB");
    dialogs_.file_answers = {c.path};
    dialogs_.string_answers = {c.name_answer};
    tcl({app_->add_file_button, "invoke"});

    ASSERT_EQ(kinds_of(dialogs_.shown), "open_file string");
    EXPECT_EQ(dialogs_.shown[0].title, "选择快捷方式或程序");
    EXPECT_EQ(filters_of(dialogs_.shown[0]), kAddFilters);
    EXPECT_EQ(dialogs_.shown[1].title, "项目名称");
    EXPECT_EQ(dialogs_.shown[1].text, "请输入显示名称：");
    EXPECT_EQ(dialogs_.shown[1].initial, std::optional<std::string>(c.default_name));

    ASSERT_EQ(app_->items.size(), 3u);
    EXPECT_EQ(app_->items.back(), c.expected);
    EXPECT_EQ(stored_items(), app_->items);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(detail()[0], c.expected.name);
    EXPECT_EQ(detail()[2], c.expected.path);
  }
}

TEST_F(AddEditTest, AddUrlItemPutsHttpsOnlyInFrontOfAddressesWithoutAScheme) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"  www.example.com/a b\u3000", "https://www.example.com/a b"},
      {"HTTP://Example.com/X", "HTTP://Example.com/X"},
      {" hTtPs://a.b/c ", "hTtPs://a.b/c"},
      {"ftp://x", "https://ftp://x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fresh();
    start_with({});
    dialogs_.string_answers = {c.typed, "\u3000"};
    tcl({app_->add_url_button, "invoke"});

    ASSERT_EQ(kinds_of(dialogs_.shown), "string string");
    EXPECT_EQ(dialogs_.shown[0].title, "添加网址");
    EXPECT_EQ(dialogs_.shown[0].text, "请输入网址（以 http:// 或 https:// 开头）：");
    EXPECT_EQ(dialogs_.shown[0].initial, std::nullopt);
    ASSERT_EQ(app_->items.size(), 1u);
    const LaunchItem& added = app_->items[0];
    EXPECT_EQ(added.type, "url");
    EXPECT_EQ(added.path, c.stored);
    // A blank name answer takes the proposed name.
    EXPECT_EQ(dialogs_.shown[1].initial, std::optional<std::string>(added.name));
    EXPECT_EQ(stored_items(), app_->items);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(detail(), (std::vector<std::string>{added.name, "网址", c.stored}));
  }
  dialogs_.string_answers = {"www.example.com/a", " 例子 "};
  app_->add_url_item();
  EXPECT_EQ(app_->items.back(), (LaunchItem{"例子", "url", "https://www.example.com/a"}));
  EXPECT_EQ(dialogs_.shown[3].initial, std::optional<std::string>("www.example.com"));
}

TEST_F(AddEditTest, CancellingAnAdditionOrABlankAddressChangesNothing) {
  struct Case {
    const char* label;
    bool url;
    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<std::string>> strings;
    const char* dialogs;
  };
  const Case cases[] = {
      {"file dialog cancelled", false, {}, {}, "open_file"},
      {"file dialog empty", false, {""}, {"X"}, "open_file"},
      {"file name cancelled", false, {"/x/n.exe"}, {}, "open_file string"},
      {"address cancelled", true, {}, {}, "string"},
      {"address blank", true, {}, {" \u3000\t", "X"}, "string"},
      {"url name cancelled", true, {}, {"example.com", std::nullopt}, "string string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fresh();
    start_with_names("ABC");
    app_->select_index(1);
    std::filesystem::remove("shortcuts.json");
    dialogs_.file_answers = c.files;
    dialogs_.string_answers = c.strings;
    if (c.url) {
      app_->add_url_item();
    } else {
      app_->add_file_item();
    }
    EXPECT_EQ(kinds_of(dialogs_.shown), c.dialogs);
    EXPECT_EQ(names(), "ABC");
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(selected(), 1);
    EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  }
}

TEST_F(AddEditTest, DuplicatesAreReportedAfterTheNamePrompt) {
  struct Case {
    bool url;
    const char* answer;
    const char* notice;
  };
  const Case cases[] = {
      {false, "c:\\apps\\TOOL.EXE", "该项目已存在。"},
      {false, " C:\\Apps\\Tool.exe\u3000", "该项目已存在。"},
      {true, "HTTPS://EXAMPLE.COM/X", "该网址已存在。"},
      {true, "example.com/X", "该网址已存在。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    fresh();
    start_with({R"({"name":"T","type":"file","path":"C:\\Apps\\Tool.exe"})",
                R"({"name":"W","type":"url","path":"https://Example.com/x"})"});
    std::filesystem::remove("shortcuts.json");
    if (c.url) {
      dialogs_.string_answers = {c.answer, "新"};
      app_->add_url_item();
    } else {
      dialogs_.file_answers = {c.answer};
      dialogs_.string_answers = {"新"};
      app_->add_file_item();
    }
    ASSERT_EQ(kinds_of(dialogs_.shown), c.url ? "string string info" : "open_file string info");
    EXPECT_EQ(dialogs_.shown.back().title, "提示");
    EXPECT_EQ(dialogs_.shown.back().text, c.notice);
    EXPECT_EQ(names(), "TW");
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  }
}

TEST_F(AddEditTest, EditOfAWebAddressInSingleClickModeRunsInEditMode) {
  start_with({R"({"name":"Z","type":"file","path":"/t/z"})",
              R"({"name":"W","type":"url","path":"https://old.example/a"})"});
  app_->select_index(1);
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
  EXPECT_EQ(seen, (std::vector<std::string>{"off edit", "off edit"}));

  EXPECT_EQ(app_->items[1], (LaunchItem{"新 名字", "url", "https://new.example/b"}));
  EXPECT_EQ(stored_items(), app_->items);
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(detail(), (std::vector<std::string>{"新 名字", "网址", "https://new.example/b"}));
  EXPECT_TRUE(settings_say_single_click());
  EXPECT_EQ(app_->status_var.get(), texts::kStatusSingleClick);
  EXPECT_TRUE(app_->single_click_launch_var.get_bool());
}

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
       {"c:\\A.EXE "},
       "string yes_no_cancel open_file info",
       "提示",
       "修改后会与现有项目重复。"},
  };
  for (const bool single_click : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) +
                   (single_click ? " in single-click mode" : " in edit mode"));
      fresh();
      start_with({R"({"name":"A","type":"file","path":"C:\\a.exe"})",
                  R"({"name":"W","type":"url","path":"https://w.example"})",
                  R"({"name":"B","type":"file","path":"C:\\b.exe"})"},
                 single_click);
      const std::vector<LaunchItem> before = app_->items;
      if (c.row) {
        app_->select_index(*c.row);
      } else {
        tcl({app_->listbox, "selection", "clear", 0, "end"});
      }
      std::filesystem::remove("shortcuts.json");
      std::filesystem::remove("launcher_settings.json");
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
      app_->edit_selected_item();

      ASSERT_EQ(kinds_of(dialogs_.shown), c.dialogs);
      EXPECT_EQ(dialogs_.shown.back().title, c.last_title);
      EXPECT_EQ(dialogs_.shown.back().text, c.last_text);
      EXPECT_EQ(app_->items, before);
      EXPECT_EQ(selected(), c.row);
      EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
      const std::string during = single_click ? "off edit" : "unwritten edit";
      EXPECT_EQ(seen, std::vector<std::string>(dialogs_.shown.size(), during));
      EXPECT_EQ(std::filesystem::exists("launcher_settings.json"), single_click);
      if (single_click) {
        EXPECT_TRUE(settings_say_single_click());
      }
      EXPECT_EQ(app_->single_click_launch_var.get_bool(), single_click);
      EXPECT_EQ(app_->status_var.get(),
                single_click ? texts::kStatusSingleClick : texts::kStatusEditMode);
    }
  }
}

TEST_F(AddEditTest, EditedItemTakesTheTypeOfItsPathAndKeepsItsRow) {
  struct Case {
    LaunchItem item;
    const char* name_answer;
    Answer question;
    std::optional<std::string> file;
    LaunchItem expected;
  };
  const Case cases[] = {
      {{"A", "file", "C:\\x\\Site.URL"}, "", Answer::no, {}, {"A", "url_file", "C:\\x\\Site.URL"}},
      {{"A", "weird", "C:\\x\\a.exe"}, "  B\u3000", Answer::no, {}, {"B", "file", "C:\\x\\a.exe"}},
      {{"A", "file", "C:\\x\\a.exe"},
       " ",
       Answer::yes,
       "D:\\y\\b.url",
       {"A", "url_file", "D:\\y\\b.url"}},
      {{"A", "url_file", "C:\\x\\a.url"},
       "A",
       Answer::yes,
       " D:\\y\\c.lnk",
       {"A", "file", " D:\\y\\c.lnk"}},
      {{"A", "file", "C:\\x\\a.exe"},
       "A",
       Answer::yes,
       "c:\\X\\A.EXE",
       {"A", "file", "c:\\X\\A.EXE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.type + " " + c.item.path);
    fresh();
    const nlohmann::json element = {
        {"name", c.item.name}, {"type", c.item.type}, {"path", c.item.path}};
    start_with({R"({"name":"Z","type":"file","path":"C:\\z.exe"})", element.dump()});
    app_->select_index(1);
    dialogs_.string_answers = {c.name_answer};
    dialogs_.yes_no_cancel_answers = {c.question};
    if (c.file) dialogs_.file_answers = {c.file};
    app_->edit_selected_item();

    ASSERT_EQ(kinds_of(dialogs_.shown), c.question == Answer::yes ? "string yes_no_cancel open_file"
                                                                  : "string yes_no_cancel");
    EXPECT_EQ(dialogs_.shown[0].initial, std::optional<std::string>("A"));
    EXPECT_EQ(dialogs_.shown[1].title, "编辑路径");
    EXPECT_EQ(dialogs_.shown[1].text, kPathQuestion);
    if (c.question == Answer::yes) {
      EXPECT_EQ(dialogs_.shown[2].title, "重新选择快捷方式或程序");
      EXPECT_EQ(filters_of(dialogs_.shown[2]), kReselectFilters);
    }
    ASSERT_EQ(app_->items.size(), 2u);
    EXPECT_EQ(app_->items[1], c.expected);
    EXPECT_EQ(stored_items(), app_->items);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(detail()[0], c.expected.name);
    EXPECT_EQ(detail()[1], app_->get_type_text(c.expected.type));
  }
}

TEST_F(AddEditTest, FailureLeavingAnEditStillRestoresSingleClickMode) {
  start_with_names("AB");
  dialogs_.on_show = [](const ShownDialog& shown) {
    if (shown.kind == "string") throw std::runtime_error("prompt broke");
  };
  EXPECT_THROW(app_->edit_selected_item(), std::runtime_error);
  EXPECT_TRUE(settings_say_single_click());
  EXPECT_TRUE(app_->single_click_launch_var.get_bool());
  EXPECT_EQ(app_->status_var.get(), texts::kStatusSingleClick);
  EXPECT_EQ(names(), "AB");
}

TEST_F(AddEditTest, FailedWriteIsReportedAndTheListShowsTheChange) {
  start_with_names("AB");
  std::filesystem::permissions("shortcuts.json", std::filesystem::perms::owner_read);
  dialogs_.string_answers = {" N ", "example.com", ""};
  dialogs_.yes_no_cancel_answers = {Answer::no};
  app_->edit_selected_item();
  app_->add_url_item();

  ASSERT_EQ(kinds_of(dialogs_.shown), "string yes_no_cancel error string string error");
  EXPECT_EQ(dialogs_.shown[2].title, "保存失败");
  EXPECT_EQ(dialogs_.shown[5].title, "保存失败");
  EXPECT_EQ(names(), "NBexample.com");
  EXPECT_EQ(rows(), (std::vector<std::string>{"[程] N", "[程] B", "[网] example.com"}));
  EXPECT_EQ(selected(), 2);
  EXPECT_TRUE(settings_say_single_click());
  EXPECT_EQ(app_->status_var.get(), texts::kStatusSingleClick);
}

}  // namespace
}  // namespace tessarin::testing
