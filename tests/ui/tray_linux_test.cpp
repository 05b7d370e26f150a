// Tests of the tray icon on X11 against a real tray program (stalonetray, or trayer where
// stalonetray is not packaged): an icon that waits for a tray and docks in one that starts
// later; docked, shown and drawn in it; its clicks, tooltip and menu; docked again in a tray that
// starts anew. Real pointer input through xdotool; the X server is inspected from a second
// connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/texts.h"
#include "platform/desktop/tray.h"
#include "support/environment_value_linux.h"
#include "tk/interp.h"
// After the program's headers: Xlib defines Status and None as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tcl.h>
#include <tk.h>

extern char** environ;

namespace tessarin::platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTooltip = "Tessarin 快捷启动";

// Runs Tk's events until done() holds or the time is up; answers done().
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0) {
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

pid_t start_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Runs xdotool with args to its end; whether it succeeded.
bool xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  const pid_t pid = start_program(command);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (std::size_t begin = 0; begin <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', begin), folders.size());
    const std::string candidate = folders.substr(begin, end - begin) + "/" + program;
    if (end > begin && access(candidate.c_str(), X_OK) == 0) return true;
    begin = end + 1;
  }
  return false;
}

// A tray program with the options that make it a small tray of 32-pixel icons; its window's
// class names the program.
struct TrayProgram {
  std::vector<std::string> args;
};
const std::vector<TrayProgram> kTrayPrograms = {
    {{"stalonetray", "--icon-size", "32", "--geometry", "1x1+0+0"}},
    {{"trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32",
      "--SetDockType", "false", "--SetPartialStrut", "false"}},
};

struct Counts {
  int toggle = 0, show = 0, settings = 0, quit = 0;
  bool operator==(const Counts&) const = default;
};

class TrayLinux : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TrayProgram& program : kTrayPrograms) {
      if (on_path(program.args.front())) {
        tray_program_ = &program;
        break;
      }
    }
    ASSERT_NE(tray_program_, nullptr) << "no tray program: scripts/setup --test installs one";
    interp_ = std::make_unique<tk::Interp>();
    // Without a window manager the main window would open at the screen's corner, where the
    // tray stands, and might cover it.
    interp_->eval_fixed("wm withdraw .");
    other_ = XOpenDisplay(DisplayString(Tk_Display(Tk_MainWindow(interp_->raw()))));
    ASSERT_NE(other_, nullptr);
    root_ = DefaultRootWindow(other_);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(other_));
    selection_ = XInternAtom(other_, selection.c_str(), False);
    ASSERT_FALSE(tray_running()) << "another tray runs on this display";
  }

  void TearDown() override {
    tray_.reset();
    stop_tray();
    if (other_) XCloseDisplay(other_);
    interp_.reset();
  }

  bool tray_running() { return XGetSelectionOwner(other_, selection_) != 0; }

  void start_tray() {
    tray_pid_ = start_program(tray_program_->args);
    ASSERT_GT(tray_pid_, 0);
    ASSERT_TRUE(wait_for([this] { return tray_running(); })) << "the tray never started";
  }

  void stop_tray() {
    if (tray_pid_ <= 0) return;
    kill(tray_pid_, SIGTERM);
    waitpid(tray_pid_, nullptr, 0);
    tray_pid_ = -1;
    EXPECT_TRUE(wait_for([this] { return !tray_running(); }));
  }

  void make() {
    tray_ = make_tray(*interp_, {.toggle_window = [this] { ++counts_.toggle; },
                                 .show_window = [this] { ++counts_.show; },
                                 .open_settings = [this] { ++counts_.settings; },
                                 .quit = [this] { ++counts_.quit; },
                                 .labels = {.show_window = texts::kTrayShowWindow,
                                            .open_settings = texts::kTraySettings,
                                            .quit = texts::kTrayQuit,
                                            .tooltip = kTooltip}});
  }

  std::string text_property(Window window, const char* name) {
    XTextProperty text{};
    std::string value;
    if (XGetTextProperty(other_, window, &text, XInternAtom(other_, name, False)) != 0) {
      if (text.value) value.assign(reinterpret_cast<const char*>(text.value), text.nitems);
      XFree(text.value);
    }
    return value;
  }

  std::vector<Window> children(Window window) {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(other_, window, &root, &parent, &list, &count) != 0 && list) {
      result.assign(list, list + count);
      XFree(list);
    }
    return result;
  }

  Window parent_of(Window window) {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    if (XQueryTree(other_, window, &root, &parent, &list, &count) == 0) return 0;
    if (list) XFree(list);
    return parent;
  }

  // The icon's window: the one that offers XEmbed and carries the tooltip as its name.
  Window icon_window(Window under = 0) {
    if (under == 0) under = root_;
    for (const Window child : children(under)) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* data = nullptr;
      const bool xembed =
          XGetWindowProperty(other_, child, XInternAtom(other_, "_XEMBED_INFO", False), 0, 2, False,
                             AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
          items == 2;
      if (data) XFree(data);
      if (xembed && text_property(child, "_NET_WM_NAME") == kTooltip) return child;
      if (const Window found = icon_window(child)) return found;
    }
    return 0;
  }

  bool viewable(Window window) {
    XWindowAttributes attributes;
    return window != 0 && XGetWindowAttributes(other_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  // The icon stands, shown, in a window of the tray program, and the icon knows it (tktray
  // passes clicks on to the icon's bindings only from then on).
  bool docked() {
    if (interp_->call({".tessarin_tray", "docked"}).str() != "1") return false;
    const Window icon = icon_window();
    if (!viewable(icon)) return false;
    Window top = icon;
    while (top != 0 && parent_of(top) != root_) top = parent_of(top);
    if (top == 0 || top == icon) return false;
    XClassHint hint{};
    if (XGetClassHint(other_, top, &hint) == 0) return false;
    const std::string names = std::string(hint.res_name) + " " + hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names.find(tray_program_->args.front()) != std::string::npos;
  }

  // Waits until docked(); then runs the events that came with the docking, idle ones among
  // them: tktray passes clicks on only once it has handled them, and a click that xdotool sends
  // at once would otherwise be handled first.
  bool wait_docked() {
    if (!wait_for([this] { return docked(); })) return false;
    wait_for([] { return true; });
    return true;
  }

  struct Place {
    int x = 0, y = 0, width = 0, height = 0;  // on the screen
  };
  Place place_of(Window window) {
    XWindowAttributes attributes{};
    Window child = 0;
    Place place;
    if (XGetWindowAttributes(other_, window, &attributes) == 0) return place;
    XTranslateCoordinates(other_, window, root_, 0, 0, &place.x, &place.y, &child);
    place.width = attributes.width;
    place.height = attributes.height;
    return place;
  }

  // Moves the pointer to the icon's middle; with buttons, clicks them there.
  void pointer_on_icon(const std::vector<std::string>& clicks = {}) {
    const Place icon = place_of(icon_window());
    std::vector<std::string> args = {"mousemove", std::to_string(icon.x + icon.width / 2),
                                     std::to_string(icon.y + icon.height / 2)};
    args.insert(args.end(), clicks.begin(), clicks.end());
    ASSERT_TRUE(xdotool(args));
  }

  bool mapped(const char* window) {
    return interp_->call({"winfo", "exists", window}).str() == "1" &&
           interp_->call({"winfo", "ismapped", window}).str() == "1";
  }

  const TrayProgram* tray_program_ = nullptr;
  std::unique_ptr<tk::Interp> interp_;
  Display* other_ = nullptr;
  Window root_ = 0;
  Atom selection_ = 0;
  pid_t tray_pid_ = -1;
  std::unique_ptr<Tray> tray_;
  Counts counts_;
};

// The icon is made also while no tray runs (it docks in the first one to start), and says
// whether a tray has shown it; under a Wayland session too, where XWayland's tray (Plasma's
// proxy) docks it just the same. No session bus: no StatusNotifierWatcher to prefer.
TEST_F(TrayLinux, AnIconInAnySessionAndSeenOnlyWhereATrayRuns) {
  const EnvironmentValue no_bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  const EnvironmentValue no_runtime_folder("XDG_RUNTIME_DIR", nullptr);
  struct Case {
    bool tray;
    const char* wayland_display;  // null: unset
    const char* session_type;
    bool icon;
  };
  const std::vector<Case> cases = {
      {false, nullptr, nullptr, true},     {false, nullptr, "x11", true},
      {true, nullptr, "x11", true},        {true, "", nullptr, true},
      {true, "wayland-0", nullptr, true},  {true, nullptr, "wayland", true},
      {false, "wayland-0", nullptr, true}, {false, nullptr, "wayland", true},
  };
  for (const Case& c : cases) {
    if (c.tray && tray_pid_ <= 0) start_tray();
    if (!c.tray) stop_tray();
    const EnvironmentValue display("WAYLAND_DISPLAY", c.wayland_display);
    const EnvironmentValue session("XDG_SESSION_TYPE", c.session_type);
    make();
    const std::string name = std::string("tray ") + (c.tray ? "1" : "0") + ", WAYLAND_DISPLAY " +
                             (c.wayland_display ? c.wayland_display : "(unset)") +
                             ", XDG_SESSION_TYPE " + (c.session_type ? c.session_type : "(unset)");
    EXPECT_EQ(tray_ != nullptr, c.icon) << name;
    if (tray_ && c.tray) {
      EXPECT_TRUE(wait_for([this] { return tray_->seen_tray(); })) << name;
    } else if (tray_) {
      // Given the time a tray would take to dock it.
      wait_for([] { return false; }, 500ms);
      EXPECT_FALSE(tray_->seen_tray()) << name;
    }
    tray_.reset();
  }
}

// The icon's colour at (x, y) of the icon's 64-unit drawing (packaging/tessarin.svg), read
// from the screen; the icon fills the middle of the window at the window's smaller side.
std::uint32_t colour_at(Display* display, Window window, double x, double y) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  const int size = std::min(attributes.width, attributes.height);
  const int left = (attributes.width - size) / 2 + static_cast<int>(x * size / 64);
  const int top = (attributes.height - size) / 2 + static_cast<int>(y * size / 64);
  XImage* image = XGetImage(display, window, left, top, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xDEAD;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const auto field = [pixel](unsigned long mask) {
    unsigned long value = pixel & mask;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, value >>= 1;
    return static_cast<std::uint32_t>(value & 0xFF);
  };
  const std::uint32_t rgb =
      field(image->red_mask) << 16 | field(image->green_mask) << 8 | field(image->blue_mask);
  XDestroyImage(image);
  return rgb;
}

bool near(std::uint32_t a, std::uint32_t b) {
  for (const int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 48) {
      return false;
    }
  }
  return true;
}

TEST_F(TrayLinux, DocksInTheTrayShownAndDrawnAtItsSize) {
  start_tray();
  make();
  ASSERT_NE(tray_, nullptr);
  ASSERT_TRUE(wait_docked()) << "the icon never stood in the tray";
  const Window icon = icon_window();
  // The tray's own size for its icons (its height, less its border), and square.
  const auto square = [&] {
    const Place place = place_of(icon);
    return place.width >= 16 && place.width == place.height;
  };
  ASSERT_TRUE(wait_for(square)) << place_of(icon).width << "x" << place_of(icon).height;
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(other_, icon, &hint), 0);
  EXPECT_STREQ(hint.res_class, "Tessarin");
  XFree(hint.res_name);
  XFree(hint.res_class);
  // Points of the drawing, each well inside one of its shapes.
  struct Point {
    double x, y;
    std::uint32_t colour;
  };
  const std::vector<Point> points = {
      {38, 32, 0xFFFFFF},  // the second row's white bar
      {16, 20, 0xFFD23F},  // the first row's yellow square
      {16, 44, 0xFF8C5A},  // the third row's orange square
      {56, 52, 0x1F64C8},  // the tile's lower half
  };
  const auto drawn = [&] {
    for (const Point& point : points) {
      if (!near(colour_at(other_, icon, point.x, point.y), point.colour)) return false;
    }
    return true;
  };
  EXPECT_TRUE(wait_for(drawn));
  for (const Point& point : points) {
    const std::uint32_t seen = colour_at(other_, icon, point.x, point.y);
    EXPECT_TRUE(near(seen, point.colour))
        << "at " << point.x << "," << point.y << ": " << std::hex << seen;
  }
}

TEST_F(TrayLinux, ClicksToggleAndTheMenuRunsEachEntry) {
  start_tray();
  make();
  ASSERT_NE(tray_, nullptr);
  ASSERT_TRUE(wait_docked());

  pointer_on_icon({"click", "1"});
  ASSERT_TRUE(wait_for([this] { return counts_.toggle == 1; }));
  // Past the time of a double click, so that the next click is a first one.
  std::this_thread::sleep_for(600ms);
  // A double click toggles once; the right click after it shows that both clicks were seen.
  pointer_on_icon({"click", "--repeat", "2", "--delay", "80", "1", "click", "3"});
  ASSERT_TRUE(wait_for([this] { return mapped(".tessarin_tray_menu"); }));
  EXPECT_EQ(counts_, (Counts{.toggle = 2}));
  // A click away from the menu closes it, as a user does.
  ASSERT_TRUE(xdotool({"mousemove", "600", "600", "click", "1"}));
  ASSERT_TRUE(wait_for([this] { return !mapped(".tessarin_tray_menu"); }));
  EXPECT_EQ(counts_, (Counts{.toggle = 2}));

  struct Entry {
    const char* label;
    Counts expected;
  };
  const std::vector<Entry> entries = {
      {"显示窗口", {.toggle = 2, .show = 1}},
      {"设置", {.toggle = 2, .show = 1, .settings = 1}},
      {"退出", {.toggle = 2, .show = 1, .settings = 1, .quit = 1}},
  };
  for (const Entry& entry : entries) {
    pointer_on_icon({"click", "3"});
    ASSERT_TRUE(wait_for([this] { return mapped(".tessarin_tray_menu"); })) << entry.label;
    // The menu stands at the pointer: its corner there, or moved only as far as the screen's
    // edge asks.
    const Place icon = place_of(icon_window());
    const int x = icon.x + icon.width / 2, y = icon.y + icon.height / 2;
    const auto number = [this](std::initializer_list<tk::Obj> words) {
      return std::stoi(interp_->call(words).str());
    };
    const int left = number({"winfo", "rootx", ".tessarin_tray_menu"});
    const int top = number({"winfo", "rooty", ".tessarin_tray_menu"});
    const int width = number({"winfo", "width", ".tessarin_tray_menu"});
    EXPECT_LE(std::abs(top - y), 2) << entry.label;
    EXPECT_TRUE(left <= x + 2 && x <= left + width) << entry.label;

    const int index = number({".tessarin_tray_menu", "index", entry.label});
    const int entry_y = number({".tessarin_tray_menu", "yposition", index});
    const int next_y = index + 1 <= number({".tessarin_tray_menu", "index", "end"})
                           ? number({".tessarin_tray_menu", "yposition", index + 1})
                           : number({"winfo", "height", ".tessarin_tray_menu"});
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(left + width / 2),
                         std::to_string(top + (entry_y + next_y) / 2), "click", "1"}));
    ASSERT_TRUE(wait_for([&] { return counts_ == entry.expected; }))
        << entry.label << ": " << counts_.toggle << counts_.show << counts_.settings
        << counts_.quit;
    EXPECT_TRUE(wait_for([this] { return !mapped(".tessarin_tray_menu"); })) << entry.label;
  }
}

TEST_F(TrayLinux, TheTooltipShowsWhileThePointerRestsOnTheIcon) {
  start_tray();
  make();
  ASSERT_NE(tray_, nullptr);
  ASSERT_TRUE(wait_docked());
  pointer_on_icon();
  ASSERT_TRUE(wait_for([this] { return mapped(".tessarin_tray_tip"); }));
  EXPECT_EQ(interp_->call({".tessarin_tray_tip.text", "cget", "-text"}).str(), kTooltip);
  // Away from the icon, the tooltip goes.
  const Place icon = place_of(icon_window());
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(icon.x + icon.width / 2),
                       std::to_string(icon.y + icon.height + 200)}));
  EXPECT_TRUE(wait_for([this] { return !mapped(".tessarin_tray_tip"); }));
  EXPECT_EQ(counts_, Counts{});
}

// A tray that starts after the icon was made (at log-in programs and the panel start in any
// order) docks it; from then on the icon counts as seen, also while that tray is gone.
TEST_F(TrayLinux, DocksInATrayThatStartsLater) {
  make();
  ASSERT_NE(tray_, nullptr);
  wait_for([] { return false; }, 300ms);
  EXPECT_FALSE(tray_->seen_tray());
  EXPECT_FALSE(viewable(icon_window()));
  start_tray();
  ASSERT_TRUE(wait_docked()) << "the icon never stood in the late tray";
  EXPECT_TRUE(tray_->seen_tray());
  pointer_on_icon({"click", "1"});
  ASSERT_TRUE(wait_for([&] { return counts_.toggle == 1; }));
  stop_tray();
  EXPECT_TRUE(tray_->seen_tray());
}

TEST_F(TrayLinux, DocksAgainInATrayStartedAnew) {
  start_tray();
  make();
  ASSERT_NE(tray_, nullptr);
  ASSERT_TRUE(wait_docked());
  for (int round = 1; round <= 2; ++round) {
    stop_tray();
    // Without a tray the icon stands nowhere on the screen.
    EXPECT_TRUE(wait_for([this] { return !viewable(icon_window()); })) << round;
    start_tray();
    ASSERT_TRUE(wait_docked()) << "round " << round;
    pointer_on_icon({"click", "1"});
    ASSERT_TRUE(wait_for([&] { return counts_.toggle == round; })) << round;
    std::this_thread::sleep_for(600ms);  // the next round's click is no double click
  }
}

}  // namespace
}  // namespace tessarin::platform
