// The pop-up menu's entries, their keys and states, and the list's keys through Tk's real
// bindings.
#include <nlohmann/json.hpp>

#include "support/gui_fixture.h"

namespace tessarin::testing {
namespace {

using MenuKeysTest = GuiTest;

const std::vector<std::string> kItems = {
    R"({"name":"A","type":"file","path":"/t/A.exe"})",
    R"({"name":"W","type":"url","path":"https://w.example/"})",
    R"({"name":"B","type":"file","path":"/t/[b] $x.txt"})",
};

// Each entry as "label|accelerator", or "-" for a separator.
std::vector<std::string> menu_entries(tk::Interp& interp, const std::string& menu) {
  std::vector<std::string> entries;
  const int last = std::stoi(interp.call({menu, "index", "end"}).str());
  for (int i = 0; i <= last; ++i) {
    if (interp.call({menu, "type", i}).str() == "separator") {
      entries.push_back("-");
      continue;
    }
    entries.push_back(interp.call({menu, "entrycget", i, "-label"}).str() + "|" +
                      interp.call({menu, "entrycget", i, "-accelerator"}).str());
  }
  return entries;
}

TEST_F(MenuKeysTest, TheMenuListsItsEntriesWithTheirKeys) {
  start_with(kItems, /*single_click=*/false);
  const std::vector<std::string> common = {"打开|Enter",      "编辑|F2",        "上移|Ctrl+Up",
                                           "下移|Ctrl+Down",  "移除|Delete",    "-",
                                           "打开所在文件夹|", "复制路径|Ctrl+C"};
  const std::vector<std::string> adding = {"-", "添加快捷方式/程序…|", "添加网址…|",
                                           "添加已安装的程序…|"};
  std::vector<std::string> without_administrator = common;
  without_administrator.insert(without_administrator.end(), adding.begin(), adding.end());
  EXPECT_EQ(menu_entries(*interp_, app_->context_menu), without_administrator);
  // Where the system can run programs as administrator, the item entries end with that one.
  app_.reset();
  interp_.reset();
  opener_.administrator = true;
  start_with(kItems, /*single_click=*/false);
  std::vector<std::string> with_administrator = common;
  with_administrator.push_back("以管理员身份运行|");
  with_administrator.insert(with_administrator.end(), adding.begin(), adding.end());
  EXPECT_EQ(menu_entries(*interp_, app_->context_menu), with_administrator);
}

// On an empty list the menu opens too: its item entries rest, adding works; once the list has
// items again the item entries work again.
TEST_F(MenuKeysTest, TheMenuOfAnEmptyListOffersAdding) {
  opener_.administrator = true;
  start_with({}, /*single_click=*/false);
  ASSERT_TRUE(right_press_shows_menu(10));
  const auto state = [this](const char* label) {
    return tcl({app_->context_menu, "entrycget", label, "-state"}).str();
  };
  for (const char* label :
       {"打开", "编辑", "上移", "下移", "移除", "打开所在文件夹", "复制路径", "以管理员身份运行"}) {
    EXPECT_EQ(state(label), "disabled") << label;
  }
  for (const char* label : {"添加快捷方式/程序…", "添加网址…", "添加已安装的程序…"}) {
    EXPECT_EQ(state(label), "normal") << label;
  }
  dialogs_.string_answers = {"https://a.example/", "A"};
  tcl({app_->context_menu, "invoke", "添加网址…"});
  ASSERT_EQ(app_->items().size(), 1u);
  // A window of its own for the next press: the menu's grab ends only with the event loop.
  app_.reset();
  interp_.reset();
  start();
  ASSERT_TRUE(right_press_shows_menu(row_y(0)));
  for (const char* label : {"打开", "编辑", "移除", "复制路径"}) {
    EXPECT_EQ(state(label), "normal") << label;
  }
}

TEST_F(MenuKeysTest, EntriesFollowTheItemUnderTheRightPress) {
  opener_.administrator = true;
  struct Case {
    int row;
    const char* folder_state;
    const char* administrator_state;
  };
  const Case cases[] = {
      {0, "normal", "normal"}, {1, "disabled", "disabled"}, {2, "normal", "disabled"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // A window of its own for each press: the menu's grab ends only with the event loop.
    app_.reset();
    interp_.reset();
    start_with(kItems, /*single_click=*/false);
    ASSERT_TRUE(right_press_shows_menu(row_y(c.row)));
    EXPECT_EQ(tcl({app_->context_menu, "entrycget", "打开所在文件夹", "-state"}).str(),
              c.folder_state);
    EXPECT_EQ(tcl({app_->context_menu, "entrycget", "以管理员身份运行", "-state"}).str(),
              c.administrator_state);
  }
  tcl({app_->context_menu, "invoke", "复制路径"});
  EXPECT_EQ(tcl({"clipboard", "get"}).str(), "/t/[b] $x.txt");
  tcl({app_->context_menu, "invoke", "打开所在文件夹"});
  app_->wait_for_off_thread_calls();
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"folder:/t/[b] $x.txt"});
}

TEST_F(MenuKeysTest, KeysOnTheListMoveCopyEditAndRemove) {
  start_with(kItems, /*single_click=*/false);
  click_row(0);
  tcl({"focus", "-force", app_->listbox});
  tcl({"update"});
  auto key = [&](const char* pattern) {
    tcl({"event", "generate", app_->listbox, pattern, "-when", "now"});
    tcl({"update"});
  };
  key("<Control-Down>");
  EXPECT_EQ(names(), "WAB");
  EXPECT_EQ(selected(), 1);  // the item, not a second step of the class binding
  std::string stored;
  for (const auto& element : nlohmann::json::parse(read_bytes("shortcuts.json"))) {
    stored += element.at("name").get<std::string>();
  }
  EXPECT_EQ(stored, "WAB");
  key("<Control-Up>");
  EXPECT_EQ(names(), "AWB");
  EXPECT_EQ(selected(), 0);

  key("<Control-c>");
  EXPECT_EQ(tcl({"clipboard", "get"}).str(), "/t/A.exe");

  key("<F2>");
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "编辑名称");  // cancelled

  dialogs_.yes_no_answers = {true};
  key("<Delete>");
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].title, "确认移除");
  EXPECT_EQ(names(), "WB");
}

// Home and End go to the first and last item; Page Up and Page Down move the selection by the rows
// shown whole, less one; each selection reaches the detail panel and is scrolled into view.
TEST_F(MenuKeysTest, HomeEndAndPageKeysMoveTheSelection) {
  const std::string names = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";  // more rows than a page
  start_with_names(names, /*single_click=*/false);
  click_row(0);
  tcl({"focus", "-force", app_->listbox});
  tcl({"update"});
  // The rows shown whole, counted from the list's geometry.
  const int list_height = std::stoi(tcl({"winfo", "height", app_->listbox}).str());
  int shown = 0;
  for (int row = 0; row < static_cast<int>(names.size()); ++row) {
    const auto box = *interp_->split_list(tcl({app_->listbox, "bbox", row}).str());
    if (!box.empty() && std::stoi(box[1]) + std::stoi(box[3]) <= list_height) ++shown;
  }
  ASSERT_GE(shown, 3);
  const int page = shown - 1;
  const int last = static_cast<int>(names.size()) - 1;
  struct Step {
    const char* key;
    int row;
  };
  const Step steps[] = {
      {"<Next>", page}, {"<Next>", 2 * page}, {"<Prior>", page},
      {"<End>", last},  {"<Next>", last},     {"<Prior>", last - page},
      {"<Home>", 0},    {"<Prior>", 0},       {"<End>", last},
      {"<Home>", 0},    {"<Down>", 1},        {"<Next>", 1 + page},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.key) + " to " + std::to_string(step.row));
    tcl({"event", "generate", app_->listbox, step.key, "-when", "now"});
    tcl({"update"});
    EXPECT_EQ(selected(), step.row);
    EXPECT_EQ(detail()[0], std::string(1, names[step.row]));
    // The selected row is shown whole.
    const auto box = *interp_->split_list(tcl({app_->listbox, "bbox", step.row}).str());
    ASSERT_EQ(box.size(), 4u);
    EXPECT_GE(std::stoi(box[1]), 0);
    EXPECT_LE(std::stoi(box[1]) + std::stoi(box[3]), list_height);
  }
}

// In an empty list the keys do nothing; in a list of one item they all stay on it.
TEST_F(MenuKeysTest, PageKeysInShortLists) {
  for (const std::string names : {"", "A"}) {
    app_.reset();
    interp_.reset();
    start_with_names(names, /*single_click=*/false);
    tcl({"focus", "-force", app_->listbox});
    tcl({"update"});
    for (const char* key : {"<Home>", "<End>", "<Prior>", "<Next>"}) {
      tcl({"event", "generate", app_->listbox, key, "-when", "now"});
      tcl({"update"});
      EXPECT_EQ(selected(), names.empty() ? std::nullopt : std::optional<int>(0)) << key;
      EXPECT_EQ(detail()[0], names.empty() ? "未选中项目" : "A") << key;
    }
  }
}

}  // namespace
}  // namespace tessarin::testing
