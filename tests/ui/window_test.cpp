#include <nlohmann/json.hpp>

#include "support/gui_fixture.h"

#include "app/texts.h"

namespace tessarin::testing {
namespace {

using WindowTest = GuiTest;

// The order matches what detail() returns: name, type text, path.
const std::vector<std::string> kNothingSelected = {"未选中项目", "-", "-"};

TEST_F(WindowTest, FirstStartWithoutFiles) {
  start();
  EXPECT_EQ(tcl({"wm", "title", "."}).str(), std::string("Tessarin ") + kProjectAddress);
  EXPECT_EQ(tcl({"wm", "minsize", "."}).str(), "640 580");
  EXPECT_EQ(tcl({"winfo", "width", "."}).str(), "680");
  EXPECT_EQ(tcl({"winfo", "height", "."}).str(), "660");
  EXPECT_TRUE(app_->single_click_launch_var.get_bool());
  EXPECT_EQ(app_->status_var.get(), "当前模式：单击启动（可双击、Enter、Ctrl+单击快速打开）");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(detail(), kNothingSelected);
  EXPECT_EQ(read_bytes("launcher_settings.json"), "{\r\n  \"single_click_launch\": true\r\n}");
  // Starting writes the settings file at once, but an empty list leaves no list file behind.
  EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  EXPECT_EQ(app_->drop_hint_var.get(), "支持拖入列表区（当前环境未启用拖拽库，仍可用“添加”按钮）");
  EXPECT_TRUE(dialogs_.shown.empty());
  // The list does not have the keyboard focus, so Enter does nothing to it yet.
  EXPECT_NE(tcl({"focus"}).str(), app_->listbox);
}

TEST_F(WindowTest, StartInEditModeFromTheSettingsFile) {
  start_with({}, /*single_click=*/false);
  EXPECT_FALSE(app_->single_click_launch_var.get_bool());
  // Reads the Tcl variable itself as well, since that is the value widgets bound to it see.
  EXPECT_EQ(tcl({"set", app_->single_click_launch_var.name()}).str(), "0");
  EXPECT_EQ(app_->status_var.get(), "当前模式：编辑/排序模式（可拖拽排序，单击只选中不启动）");
  // The first-start text with true is 35 bytes, counting two bytes for each CRLF; false is one
  // letter longer, so 36.
  EXPECT_EQ(read_bytes("launcher_settings.json").size(), 36u);
}

TEST_F(WindowTest, StartWithItemsSelectsRowZero) {
  start_with({R"({"name":"记事本","type":"file","path":"C:\\Windows\\notepad.exe"})",
              R"({"name":"百度","type":"url","path":"https://www.baidu.com"})",
              R"({"name":"新闻","type":"url_file","path":"C:\\新闻.url"})",
              R"({"name":"Odd","type":"URL","path":"x"})"});
  EXPECT_EQ(rows(),
            (std::vector<std::string>{"[程] 记事本", "[网] 百度", "[链] 新闻", "[项] Odd"}));
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(detail(),
            (std::vector<std::string>{"记事本", "快捷方式/程序", "C:\\Windows\\notepad.exe"}));
  app_->select_row(3);
  EXPECT_EQ(detail()[1], "未知类型");
  EXPECT_EQ(tcl({app_->listbox, "cget", "-show"}).str(), "tree");
  EXPECT_EQ(tcl({app_->listbox, "cget", "-selectmode"}).str(), "browse");
}

TEST_F(WindowTest, WidgetsCarryTheirTexts) {
  start(/*drop_available=*/true);
  EXPECT_EQ(app_->drop_hint_var.get(), "支持将快捷方式/程序/网址快捷方式直接拖入列表区");
  const std::vector<std::pair<std::string, std::string>> buttons = {
      {app_->add_file_button, "添加快捷方式/程序"},
      {app_->add_url_button, "添加网址"},
      {app_->edit_button, "编辑选中项"},
      {app_->remove_button, "移除选中项"},
      {app_->launch_all_button, "一键启动所有项目"},
      {app_->open_button, "打开选中项"},
  };
  for (const auto& [path, text] : buttons) EXPECT_EQ(tcl({path, "cget", "-text"}).str(), text);
  std::vector<std::string> menu;
  // Only the first five entries are compared; the menu also has a copy entry, which another test
  // invokes by its label.
  for (int entry = 0; entry <= 4; ++entry) {
    menu.push_back(tcl({app_->context_menu, "entrycget", entry, "-label"}).str());
  }
  EXPECT_EQ(menu, (std::vector<std::string>{"打开", "编辑", "上移", "下移", "移除"}));
  EXPECT_EQ(tcl({app_->context_menu, "cget", "-tearoff"}).str(), "0");
  EXPECT_EQ(tcl({"winfo", "height", ".detail_box"}).str(), "110");
}

TEST_F(WindowTest, DetailPanelKeepsItsHeightAndTheListTakesExtraHeight) {
  const std::string long_path = "/" + std::string(400, 'x');
  start_with({R"({"name":"Long","type":"file","path":")" + long_path + R"("})"});
  EXPECT_EQ(tcl({"winfo", "height", ".detail_box"}).str(), "110");
  // Measured rather than written as a number, because only the change matters: the window grows
  // from 660 to 860, and the list must take all 200 pixels.
  const int list_height = std::stoi(tcl({"winfo", "height", app_->listbox}).str());
  const int buttons_height = std::stoi(tcl({"winfo", "height", ".btn_frame"}).str());
  tcl({"wm", "geometry", ".", "680x860"});
  // Lets Tk carry out the new geometry; without it the heights below would still be the old ones.
  tcl({"update"});
  EXPECT_EQ(std::stoi(tcl({"winfo", "height", app_->listbox}).str()), list_height + 200);
  EXPECT_EQ(std::stoi(tcl({"winfo", "height", ".btn_frame"}).str()), buttons_height);
  EXPECT_EQ(tcl({"winfo", "height", ".detail_box"}).str(), "110");
}

// A path too long for the panel is shown shortened in the middle, and whole in a tooltip while the
// pointer rests on it; a wider window shows more of it. Copying still copies the whole path.
TEST_F(WindowTest, AShortenedValueIsWholeInItsTooltipAndOnTheClipboard) {
  std::string path = "/home/用户";
  // Too long for the panel at the window's own width, short enough for the whole width of a
  // 1280-pixel screen beside the panel's icon and captions.
  for (int level = 0; level < 18; ++level) path += "/文件夹" + std::to_string(level);
  path += "/年度报告.pdf";
  start_with({R"({"name":"报告","type":"file","path":")" + path + R"("})"});
  const std::string value = ".detail_box.detail_inner.value2";
  auto shown = [&] { return tcl({value, "cget", "-text"}).str(); };
  ASSERT_NE(shown().find("…"), std::string::npos) << shown();
  EXPECT_TRUE(shown().ends_with("/年度报告.pdf")) << shown();
  EXPECT_EQ(detail()[2], path);

  auto tip_shown = [&] {
    return tcl({"winfo", "exists", ".tooltip"}).str() == "1" &&
           tcl({"winfo", "ismapped", ".tooltip"}).str() == "1";
  };
  tcl({"event", "generate", value, "<Enter>", "-x", 5, "-y", 5});
  ASSERT_TRUE(run_until(tip_shown));
  EXPECT_EQ(tcl({".tooltip.text", "cget", "-text"}).str(), path);
  // The tip lies on the screen.
  const int screen_width = std::stoi(tcl({"winfo", "screenwidth", "."}).str());
  const int screen_height = std::stoi(tcl({"winfo", "screenheight", "."}).str());
  const int x = std::stoi(tcl({"winfo", "rootx", ".tooltip"}).str());
  const int y = std::stoi(tcl({"winfo", "rooty", ".tooltip"}).str());
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_LE(x + std::stoi(tcl({"winfo", "width", ".tooltip"}).str()), screen_width);
  EXPECT_LE(y + std::stoi(tcl({"winfo", "height", ".tooltip"}).str()), screen_height);
  tcl({"event", "generate", value, "<Leave>"});
  tcl({"update"});
  EXPECT_FALSE(tip_shown());

  // A value shown whole has no tip: the wait runs out with nothing shown.
  tcl({"event", "generate", ".detail_box.detail_inner.value0", "<Enter>", "-x", 5, "-y", 5});
  ASSERT_TRUE(run_until([&] { return tcl({"after", "info"}).str().empty(); }));
  EXPECT_FALSE(tip_shown());

  tcl({app_->context_menu, "invoke", "复制路径"});
  EXPECT_EQ(tcl({"clipboard", "get"}).str(), path);

  // Wide enough for the whole path, the panel shows it whole; narrow again, shortened again.
  tcl({"wm", "geometry", ".", "2400x660"});
  ASSERT_TRUE(run_until([&] { return shown() == path; })) << shown();
  tcl({"wm", "geometry", ".", "680x660"});
  ASSERT_TRUE(run_until([&] { return shown().find("…") != std::string::npos; })) << shown();
}

TEST_F(WindowTest, RefreshClampsAndKeepsTheSelection) {
  start_with_names("ABC");
  struct Case {
    std::optional<int> keep;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{7, 2}, {-1, 0}, {1, 1}, {std::nullopt, 1}}) {
    app_->launcher().refresh_listbox(c.keep);
    EXPECT_EQ(selected(), c.expected) << c.keep.value_or(-99);
    EXPECT_EQ(detail()[0], std::string(1, static_cast<char>('A' + c.expected)));
  }
  // With nothing selected, the first row is.
  tcl({app_->listbox, "selection", "set", ""});
  app_->launcher().refresh_listbox();
  EXPECT_EQ(selected(), 0);
}

TEST_F(WindowTest, RefreshOfAnEmptyListSelectsNothing) {
  start_with({});
  // With no rows there is nothing to clamp 3 to, so the selection stays empty instead of becoming
  // 0.
  app_->launcher().refresh_listbox(3);
  EXPECT_EQ(selected(), std::nullopt);
  EXPECT_EQ(detail(), kNothingSelected);
}

// While the list is empty its advice lies centred over it, naming the summon key where there is
// one; it goes with the first item and comes back with the last one's removal.
TEST_F(WindowTest, AnEmptyListSaysHowToFillIt) {
  start_with({});
  const auto hint_shown = [this] {
    return tcl({"winfo", "manager", app_->empty_hint}).str() == "place" &&
           tcl({"winfo", "ismapped", app_->empty_hint}).str() == "1";
  };
  EXPECT_TRUE(hint_shown());
  EXPECT_EQ(tcl({"place", "info", app_->empty_hint}).str(),
            "-in " + app_->listbox +
                " -x 0 -relx 0.5 -y 0 -rely 0.5 -width {} -relwidth {} -height {} -relheight {} "
                "-anchor center -bordermode inside");
  EXPECT_EQ(app_->empty_hint_var.get(), texts::empty_list_hint(""));
  EXPECT_EQ(app_->empty_hint_var.get().find("Ctrl+Alt+Space"), std::string::npos);
  app_->show_summon_key("Ctrl+Alt+Space");
  EXPECT_NE(app_->empty_hint_var.get().find("Ctrl+Alt+Space"), std::string::npos);
  for (const char* entry : {"拖到这里", "添加已安装的程序", "添加快捷方式/程序", "右键"}) {
    EXPECT_NE(app_->empty_hint_var.get().find(entry), std::string::npos) << entry;
  }

  dialogs_.string_answers = {"https://a.example/", "A"};
  app_->launcher().add_url_item();
  tcl({"update"});
  EXPECT_FALSE(hint_shown());
  dialogs_.yes_no_answers = {true};
  app_->launcher().remove_selected_item();
  tcl({"update"});
  EXPECT_TRUE(app_->items().empty());
  EXPECT_TRUE(hint_shown());
}

TEST_F(WindowTest, UserClickUpdatesTheDetailPanelThroughTheListsNotification) {
  start_with_names("ABC", /*single_click=*/false);
  click_row(2);
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(detail(), (std::vector<std::string>{"C", "快捷方式/程序", "/t/C"}));
  EXPECT_TRUE(opener_.opened.empty());
  // A press below the last row selects the last row; Down moves the selection with the keyboard.
  click_row(0);
  // The click on row 0 has just moved the selection away, so finding row 2 selected again is the
  // work of this press.
  press(300);
  release(300);
  EXPECT_EQ(selected(), 2);
  // Puts the selection back on row 0, so that one Down must land on row 1, "B".
  click_row(0);
  tcl({"event", "generate", app_->listbox, "<Down>"});
  tcl({"update"});
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(detail()[0], "B");
}

TEST_F(WindowTest, UserTextIsShownVerbatimAndNeverRun) {
  // This is JSON source: \" becomes a plain quote, and \\n becomes a backslash followed by n, not
  // a line break. The brackets, dollar signs and braces would all mean something to Tcl if the
  // text were evaluated.
  const std::string name = R"([exec touch x] $env(HOME) {a\"b} \\n)";
  start_with({R"({"name":")" + name + R"(","type":"file","path":"[exec touch y]\\{$x}"})"});
  EXPECT_EQ(rows(), (std::vector<std::string>{R"([程] [exec touch x] $env(HOME) {a"b} \n)"}));
  EXPECT_EQ(detail(), (std::vector<std::string>{R"([exec touch x] $env(HOME) {a"b} \n)",
                                                "快捷方式/程序", R"([exec touch y]\{$x})"}));
  ctrl_click_row(0);
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{R"([exec touch y]\{$x})"}));
  // Had either text been run as a script, touch would have left a file of that name here.
  EXPECT_FALSE(std::filesystem::exists("x"));
  EXPECT_FALSE(std::filesystem::exists("y"));
}

// Line breaks and tabs of a name show as marks in its row; the detail panel and the item file
// keep the name as it is, also when the list is saved again.
TEST_F(WindowTest, LineBreaksAndTabsShowAsMarksInTheRowOnly) {
  start_with({R"({"name":"行一\n行二\t尾\r\n末","type":"file","path":"/a"})",
              R"({"name":"B","type":"file","path":"/b"})"});
  EXPECT_EQ(rows(), (std::vector<std::string>{"[程] 行一\u21b5行二\u2192尾\u21b5末", "[程] B"}));
  EXPECT_EQ(detail()[0], "行一\n行二\t尾\r\n末");
  app_->launcher().move_selected_down();
  EXPECT_EQ(rows(), (std::vector<std::string>{"[程] B", "[程] 行一\u21b5行二\u2192尾\u21b5末"}));
  EXPECT_EQ(nlohmann::json::parse(read_bytes("shortcuts.json")).at(1).at("name"),
            "行一\n行二\t尾\r\n末");
}

// The window manager's close button goes through the question while the list is not saved:
// going back keeps the window, closing anyway closes it.
TEST_F(WindowTest, TheCloseButtonAsksWhileTheListIsNotSaved) {
  start_with_names("AB", /*single_click=*/false);
  const tk::Obj close = tcl({"wm", "protocol", ".", "WM_DELETE_WINDOW"});
  std::filesystem::permissions("shortcuts.json", std::filesystem::perms::owner_read);
  app_->launcher().move_selected_down();
  ASSERT_EQ(tcl({app_->list_frame, "cget", "-text"}).str(), "项目列表（未保存）");
  dialogs_ = FakeDialogs{};
  dialogs_.yes_no_cancel_answers = {Answer::cancel, Answer::no};
  tcl({"uplevel", "#0", close});
  tcl({"update"});
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "列表未保存");
  EXPECT_TRUE(interp_->main_window_exists());
  tcl({"uplevel", "#0", close});
  tcl({"update"});
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_FALSE(interp_->main_window_exists());
}

}  // namespace
}  // namespace tessarin::testing
