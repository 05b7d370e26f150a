// The window on displays of 96, 144 and 192 DPI: its pixel sizes grow with the display's scale,
// it stays on the screen, and nothing in it is cut.
#include <cmath>

#include "support/gui_fixture.h"
#include "ui/screen_sizes.h"
#include "ui/tk_dialogs.h"
#ifndef _WIN32
#include "support/root_resources_linux.h"
#endif

namespace tessarin::testing {
namespace {

struct Geometry {
  int x, y, width, height, req_width, req_height;
};

class ScreenSizesTest : public GuiTest, public ::testing::WithParamInterface<int> {
 protected:
  int number(std::initializer_list<tk::Obj> words) { return std::stoi(tcl(words).str()); }

  Geometry geometry(const std::string& widget) {
    return {number({"winfo", "x", widget}),        number({"winfo", "y", widget}),
            number({"winfo", "width", widget}),    number({"winfo", "height", widget}),
            number({"winfo", "reqwidth", widget}), number({"winfo", "reqheight", widget})};
  }

  // Every mapped widget below widget, depth first.
  void collect(const std::string& widget, std::vector<std::string>& out) {
    const auto children = interp_->split_list(tcl({"winfo", "children", widget}).str());
    for (const std::string& child : *children) {
      if (tcl({"winfo", "ismapped", child}).str() != "1") continue;
      out.push_back(child);
      collect(child, out);
    }
  }

  // The window's geometry, and that of every widget in it, for the item the window was started
  // with; only the detail panel's shortened_row (-1: none) is shown shortened.
  void check_every_widget_is_whole(int shortened_row);

  // A size of 96-DPI pixels at this case's scale.
  int px(int pixels) const { return static_cast<int>(std::lround(pixels * GetParam() / 96.0)); }
};

// A name and a path of usual length, a path too long for one line (a real Start-menu shortcut),
// and a name too long for one line; with the row of the detail panel shown shortened, if any.
const std::vector<std::pair<std::string, int>> kDetailCases = {
    {R"({"name":"记录 目录","type":"file","path":"/home/用户/工具/目标 脚本/记录 目录.sh"})", -1},
    {R"({"name":"QQ音乐","type":"file","path":"C:\\Users\\张三丰\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\腾讯软件\\QQ音乐\\QQ音乐播放器（正式版）快捷方式.lnk"})",
     2},
    {R"({"name":"一个非常非常长的名字：公司内部报销审批流程与财务共享服务中心操作手册（二〇二六年第三次修订版，含附录与常见问题解答）最终稿","type":"url","path":"https://example.com/"})",
     0},
};

TEST_P(ScreenSizesTest, EveryWidgetIsWholeInsideTheWindow) {
  dpi_ = GetParam();
  for (const auto& [item, shortened_row] : kDetailCases) {
    SCOPED_TRACE(item);
    app_.reset();
    interp_.reset();
    start_with({item});
    check_every_widget_is_whole(shortened_row);
  }
}

void ScreenSizesTest::check_every_widget_is_whole(int shortened_row) {
  // The window has its scaled size, or as much of it as the screen leaves room for; its minimum
  // size is scaled the same way and never larger than the window.
  const int screen_width = number({"winfo", "screenwidth", "."});
  const int screen_height = number({"winfo", "screenheight", "."});
  const Geometry window = geometry(".");
  EXPECT_TRUE(window.width == px(680) ||
              (window.width < px(680) && window.width > screen_width - px(100)))
      << window.width;
  EXPECT_TRUE(window.height == px(660) ||
              (window.height < px(660) && window.height > screen_height - px(100)))
      << window.height;
  EXPECT_GE(window.x, 0);
  EXPECT_GE(window.y, 0);
  EXPECT_LE(window.x + window.width, screen_width);
  EXPECT_LE(window.y + window.height, screen_height);
  const auto minsize = *interp_->split_list(tcl({"wm", "minsize", "."}).str());
  EXPECT_EQ(std::stoi(minsize.at(0)), std::min(px(640), window.width));
  EXPECT_EQ(std::stoi(minsize.at(1)), std::min(px(580), window.height));
  EXPECT_EQ(number({".detail_box", "cget", "-height"}), px(110));

  // Each widget lies inside its parent, so inside the window. Each has the size it asks for,
  // except the list with its frames and scroll bar: they take the height that is left.
  std::vector<std::string> widgets;
  collect(".", widgets);
  ASSERT_GT(widgets.size(), 25u);
  const std::string list_frame = ".list_frame";
  for (const std::string& widget : widgets) {
    const Geometry g = geometry(widget);
    const Geometry parent = geometry(tcl({"winfo", "parent", widget}).str());
    EXPECT_GE(g.x, 0) << widget;
    EXPECT_GE(g.y, 0) << widget;
    EXPECT_LE(g.x + g.width, parent.width) << widget;
    EXPECT_LE(g.y + g.height, parent.height) << widget;
    if (widget.starts_with(list_frame) && widget != ".list_frame.drop_hint") continue;
    EXPECT_GE(g.width, g.req_width) << widget;
    EXPECT_GE(g.height, g.req_height) << widget;
  }

  // The detail panel shows its three lines whole: each value is one line of its font,
  // as wide as its text, within the panel's width, and the last line ends inside the panel.
  const Geometry inner = geometry(".detail_box.detail_inner");
  const Geometry box = geometry(".detail_box");
  const std::vector<std::string> values = detail();
  for (int row = 0; row < 3; ++row) {
    const std::string caption = ".detail_box.detail_inner.caption" + std::to_string(row);
    const std::string value = ".detail_box.detail_inner.value" + std::to_string(row);
    SCOPED_TRACE(value);
    const Geometry c = geometry(caption);
    const Geometry v = geometry(value);
    const int line_height =
        number({"font", "metrics", tcl({value, "cget", "-font"}), "-linespace"}) +
        2 * number({"winfo", "pixels", value, tcl({value, "cget", "-pady"})});
    EXPECT_EQ(v.req_height, line_height);
    EXPECT_GE(v.width, v.req_width);
    EXPECT_LE(v.x + v.req_width, inner.width);
    EXPECT_LE(inner.y + v.y + v.height, box.height);
    EXPECT_LE(inner.y + c.y + c.height, box.height);
    // What is shown is the whole value, or its start and end around "…" (the file's name whole).
    const std::string shown = tcl({value, "cget", "-text"}).str();
    const std::size_t mark = shown.find("…");
    // The row with the long value is shortened unless its whole text fits in this font (Wine's
    // CJK font is narrower than Noto's); every other row is shown whole.
    const int whole_width =
        number({"font", "measure", tcl({value, "cget", "-font"}), tk::Obj(values[row])});
    if (row != shortened_row) {
      EXPECT_EQ(mark, std::string::npos) << shown;
    } else if (whole_width > inner.width) {
      EXPECT_NE(mark, std::string::npos) << shown;
    }
    if (mark == std::string::npos) {
      EXPECT_EQ(shown, values[row]);
      continue;
    }
    EXPECT_GT(values[row].size(), shown.size());
    EXPECT_TRUE(values[row].starts_with(shown.substr(0, mark))) << shown;
    EXPECT_TRUE(values[row].ends_with(shown.substr(mark + 3))) << shown;
    EXPECT_GE(mark, 4u) << shown;
    if (row == 2) EXPECT_TRUE(shown.ends_with("\\QQ音乐播放器（正式版）快捷方式.lnk")) << shown;
  }
  EXPECT_EQ(tcl({".detail_box.detail_inner.caption2", "cget", "-text"}).str(), "路径：");
}

// The check box's indicator is 13 pixels at 96 DPI and grows with the display like its text; the
// check box still switches the mode.
TEST_P(ScreenSizesTest, TheCheckBoxGrowsWithTheDisplay) {
  dpi_ = GetParam();
  start_with({});
  const std::string& check = app_->single_click_check;
  EXPECT_EQ(tcl({check, "cget", "-indicatoron"}).str(), "0");
  for (const char* option : {"-image", "-selectimage"}) {
    const tk::Obj image = tcl({check, "cget", option});
    EXPECT_EQ(number({"image", "width", image}), px(13)) << option;
    EXPECT_EQ(number({"image", "height", image}), px(13)) << option;
  }
  // The check mark is drawn only in the checked image.
  auto dark_pixels = [&](const char* option) {
    const tk::Obj image = tcl({check, "cget", option});
    int dark = 0;
    for (int y = px(3); y < px(10); ++y) {
      for (int x = px(3); x < px(10); ++x) {
        const auto rgb = *interp_->split_list(tcl({image, "get", x, y}).str());
        dark += std::stoi(rgb.at(0)) < 128;
      }
    }
    return dark;
  };
  EXPECT_EQ(dark_pixels("-image"), 0);
  EXPECT_GT(dark_pixels("-selectimage"), px(7));
  // Drawn in the images' 16 shades of grey exactly (steps of 17), which Tk shows undithered.
  for (const char* option : {"-image", "-selectimage"}) {
    const tk::Obj image = tcl({check, "cget", option});
    EXPECT_EQ(tcl({image, "cget", "-palette"}).str(), "16");
    int off_palette = 0;
    for (int y = 0; y < px(13); ++y) {
      for (int x = 0; x < px(13); ++x) {
        const auto rgb = *interp_->split_list(tcl({image, "get", x, y}).str());
        for (const std::string& level : rgb) off_palette += std::stoi(level) % 17 != 0;
      }
    }
    EXPECT_EQ(off_palette, 0) << option;
  }
  EXPECT_TRUE(app_->single_click_launch_var.get_bool());
  tcl({check, "invoke"});
  EXPECT_FALSE(app_->single_click_launch_var.get_bool());
  EXPECT_EQ(app_->status_var.get(), "当前模式：编辑/排序模式（可拖拽排序，单击只选中不启动）");
}

// A window as short as a small screen at a high scale leaves allows (1366 x 768 at 200 %, 1280 x
// 720 at 150 %, with or without a task bar) gives up margins and the panels' spare height before
// the list's rows: the list shows three rows whole and every panel is whole below it. A taller
// window gets the full layout back.
TEST(SmallScreenTest, TheListKeepsThreeRowsInAShortWindow) {
  struct Case {
    int dpi;
    int width, height;  // the window's size inside its frame
  };
  const Case cases[] = {
      {192, 1350, 688},                  // 1366 x 768 less the frame at 200 %, no task bar
      {192, 1350, 600},                  // and less a task bar
      {144, 1264, 660},                  // 1280 x 720 at 150 %
      {144, 1264, 600}, {96, 680, 580},  // the smallest window at 100 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " DPI, " + std::to_string(c.height) + " high");
    struct Window : GuiTest {
      void TestBody() override {}
      using GuiTest::SetUp, GuiTest::TearDown, GuiTest::start_with_names, GuiTest::tcl,
          GuiTest::run_until, GuiTest::dpi_, GuiTest::app_;
    } window;
    window.SetUp();
    window.dpi_ = c.dpi;
    window.start_with_names("ABCDEFGHIJ");
    auto number = [&](std::initializer_list<tk::Obj> words) {
      return std::stoi(window.tcl(words).str());
    };
    const std::string geometry = std::to_string(c.width) + "x" + std::to_string(c.height);
    window.tcl({"wm", "minsize", ".", 1, 1});
    window.tcl({"wm", "geometry", ".", geometry});
    ASSERT_TRUE(window.run_until([&] { return number({"winfo", "height", "."}) == c.height; }));
    window.tcl({"update"});
    const std::string& list = window.app_->listbox;
    const auto row = *tk::Interp::split_list(window.tcl({list, "bbox", 2}).str());
    ASSERT_EQ(row.size(), 4u);
    EXPECT_LE(std::stoi(row[1]) + std::stoi(row[3]), number({"winfo", "height", list}));
    // The panels below the list lie whole inside the window, their lines whole inside them.
    for (const char* panel : {".detail_box", ".btn_frame"}) {
      EXPECT_LE(number({"winfo", "y", panel}) + number({"winfo", "height", panel}), c.height)
          << panel;
      EXPECT_GE(number({"winfo", "height", panel}), number({"winfo", "reqheight", panel})) << panel;
    }
    const int inner_y = number({"winfo", "y", ".detail_box.detail_inner"});
    EXPECT_LE(inner_y + number({"winfo", "y", ".detail_box.detail_inner.value2"}) +
                  number({"winfo", "height", ".detail_box.detail_inner.value2"}),
              number({"winfo", "height", ".detail_box"}));
    EXPECT_LE(number({"winfo", "y", ".btn_frame.btn_inner"}) +
                  number({"winfo", "height", ".btn_frame.btn_inner"}),
              number({"winfo", "height", ".btn_frame"}));
    // Tall again: the margins come back, all of them where the window gets the whole height (a
    // window manager, as Wine's, may keep it inside the screen).
    const int short_step = window.app_->layout->step();
    window.tcl({"wm", "geometry", ".", std::to_string(c.width) + "x2000"});
    ASSERT_TRUE(window.run_until([&] { return number({"winfo", "height", "."}) > c.height; }));
    window.tcl({"update"});
    if (number({"winfo", "height", "."}) == 2000) {
      EXPECT_EQ(window.app_->layout->step(), 0);
    } else {
      EXPECT_LE(window.app_->layout->step(), short_step);
    }
    window.TearDown();
  }
}

// The full layout's height is read from the sizes Tk computed for the window it shows, the same
// as a pass of its own over each step measures, with or without a drop target (which makes the
// window exist before its widgets asked for their sizes). A window as tall as that has nothing
// else measured; a shorter one (at 192 DPI the screen cuts the window) has every step measured.
TEST_P(ScreenSizesTest, TheFullLayoutsHeightIsReadAsTheWindowIsShown) {
  dpi_ = GetParam();
  for (const bool with_drops : {false, true}) {
    SCOPED_TRACE(with_drops ? "with a drop target" : "without a drop target");
    app_.reset();
    interp_.reset();
    start_with({R"({"name":"A","type":"file","path":"/t/A"})"}, true, with_drops);
    ASSERT_TRUE(run_until([&] { return number({"winfo", "ismapped", app_->listbox}) == 1; }));
    tcl({"update"});
    CompactLayout& layout = *app_->layout;
    const int full_height = layout.needed(0);
    ASSERT_GT(full_height, 0);
    if (number({"winfo", "height", "."}) >= full_height) {
      EXPECT_EQ(layout.needed(1), 0) << "a window tall enough had the other steps measured";
      EXPECT_EQ(layout.step(), 0);
    } else {
      EXPECT_GT(layout.needed(1), 0);
      EXPECT_LE(layout.needed(CompactLayout::kSteps - 1), layout.needed(1));
    }
    layout.measure();
    EXPECT_EQ(layout.needed(0), full_height);
  }
}

// The text prompt's margins grow with the display as the window's do.
TEST_P(ScreenSizesTest, ThePromptsMarginsGrowWithTheDisplay) {
  dpi_ = GetParam();
  start_with({});
  TkDialogs dialogs(*interp_);
  interp_->eval_fixed(R"tcl(
    set ::seen {}
    proc ::measure_when_shown {} {
      set w .tessarin_prompt
      if {![winfo exists $w] || ![winfo ismapped $w.buttons.ok]} {
        after 20 ::measure_when_shown
        return
      }
      set ::seen [list [winfo x $w.entry] [winfo y $w.prompt] \
          [expr {[winfo x $w.buttons.cancel] - [winfo x $w.buttons.ok] - [winfo width $w.buttons.ok]}] \
          [expr {[winfo height $w] - [winfo y $w.buttons] - [winfo height $w.buttons]}]]
      set ::tessarin::prompt_answer cancel
    }
    after 20 ::measure_when_shown
    set ::watchdog [after 5000 {set ::tessarin::prompt_answer cancel}]
  )tcl");
  EXPECT_EQ(dialogs.ask_string("名称", "名称：", std::nullopt), std::nullopt);
  interp_->call({"after", "cancel", interp_->get_var("::watchdog")});
  // Left margin, top margin, the gap between the buttons (two pads), the bottom margin.
  EXPECT_EQ(*tk::Interp::split_list(interp_->get_var("::seen").str()),
            (std::vector<std::string>{std::to_string(px(12)), std::to_string(px(12)),
                                      std::to_string(2 * px(6)), std::to_string(px(12))}));
}

// The window on one monitor's work area: as large as asked where the area leaves room for it and
// its frame, else as large as the area allows; centred in the area, wherever the area lies.
TEST(PlaceWindowTest, FitsAndCentresTheWindowOnTheMonitor) {
  struct Case {
    const char* what;
    int width, height, frame_width, frame_height;
    platform::WorkArea area;
    WindowPlace expected;
  };
  const Case cases[] = {
      {"room enough", 680, 660, 16, 40, {0, 0, 1920, 1040}, {680, 660, 612, 170}},
      {"the right one of two monitors",
       680,
       660,
       16,
       40,
       {1366, 0, 1366, 768},
       {680, 660, 1701, 34}},
      {"a monitor left of and above the primary one",
       680,
       660,
       16,
       40,
       {-1280, -200, 1280, 1024},
       {680, 660, -988, -38}},
      {"a task bar at the top", 680, 660, 16, 40, {0, 40, 1280, 680}, {680, 640, 292, 40}},
      {"1366 x 768 at 200 %", 1360, 1320, 32, 80, {0, 0, 1366, 728}, {1334, 648, 0, 0}},
      {"odd room is rounded towards the left and top",
       100,
       100,
       0,
       0,
       {0, 0, 103, 105},
       {100, 100, 1, 2}},
      {"an area smaller than the frame", 680, 660, 16, 40, {10, 20, 12, 30}, {1, 1, 10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlace place =
        place_window(c.width, c.height, c.frame_width, c.frame_height, c.area);
    EXPECT_EQ(place.width, c.expected.width);
    EXPECT_EQ(place.height, c.expected.height);
    EXPECT_EQ(place.x, c.expected.x);
    EXPECT_EQ(place.y, c.expected.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScreenSizesTest, ::testing::Values(96, 144, 192));

#ifndef _WIN32
// A desktop that scales X11 programs through the X resource Xft.dpi (GNOME's large text, KDE's
// scaling) while the server reports 96 DPI: the window grows as on a display of that DPI, with
// its texts, and nothing in it is cut.
class XftDpiTest : public ScreenSizesTest {};

TEST_P(XftDpiTest, EveryWidgetIsWholeInsideTheWindow) {
  const RootResources resources("Xft.dpi:\t" + std::to_string(GetParam()) + "\n");
  // The test display reports about 96 DPI, less than the desktop's scale.
  ASSERT_LT(resources.server_dpi(), GetParam() - 10);
  for (const auto& [item, shortened_row] : kDetailCases) {
    SCOPED_TRACE(item);
    app_.reset();
    interp_.reset();
    start_with({item});
    EXPECT_NEAR(std::stod(tcl({"tk", "scaling"}).str()), GetParam() / 72.0, 0.01);
    // The texts grew too (the CJK font's line is 18 pixels at 96 DPI).
    EXPECT_GE(number({"font", "metrics", "TkDefaultFont", "-linespace"}), px(17));
    check_every_widget_is_whole(shortened_row);
  }
}

INSTANTIATE_TEST_SUITE_P(XftDpi, XftDpiTest, ::testing::Values(120, 144, 192));
#endif

}  // namespace
}  // namespace tessarin::testing
