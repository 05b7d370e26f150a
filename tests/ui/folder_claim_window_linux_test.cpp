// The window's answer to a later start in its folder under X11, where the window brings itself
// forward: a hidden window comes back, a dialog is raised above a main window raised over it, a
// start that arrives while the window is closing is not answered by it, and the activation token
// of a start goes on the window, which then ends that launch's startup feedback.
#include <poll.h>

#include <string>
#include <vector>

#include "folder_claim_window_fixture.h"
#include "platform/desktop/startup_notice_linux_for_tests.h"
#include "support/environment_value_linux.h"

// After gtest: Xlib's macros (None among them) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tessarin {
namespace {

TEST_F(SingleWindow, AHiddenWindowComesBackRaisedWithTheFocusWhereItWas) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first);
  interp.eval_fixed(R"(
    entry .name
    entry .path
    pack .name .path
    toplevel .other
    update
    focus -force .path
    wm withdraw .
    raise .other
    update
  )");
  ASSERT_EQ(interp.eval_fixed("wm state .").str(), "withdrawn");

  const platform::ClaimResult later = start_again(interp, folder.path());
  EXPECT_EQ(later.outcome, platform::ClaimOutcome::handed_over) << later.reason;
  EXPECT_EQ(interp.eval_fixed("wm state .").str(), "normal");
  EXPECT_EQ(interp.eval_fixed("winfo ismapped .").str(), "1");
  EXPECT_EQ(interp.eval_fixed("wm stackorder .").str(), ".other .");
  EXPECT_EQ(interp.eval_fixed("focus").str(), ".path");
}

TEST_F(SingleWindow, AnOpenDialogStaysAboveTheWindowAndKeepsTheFocus) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first);
  // A modal prompt as the program's dialogs make it: transient, with a grab and an entry.
  interp.eval_fixed(R"(
    entry .name
    pack .name
    toplevel .prompt
    wm transient .prompt .
    entry .prompt.text
    pack .prompt.text
    update
    grab .prompt
    focus -force .prompt.text
    raise .
    focus -force .name
    update
  )");
  ASSERT_EQ(interp.eval_fixed("wm stackorder .").str(), ".prompt .");

  const platform::ClaimResult later = start_again(interp, folder.path());
  EXPECT_EQ(later.outcome, platform::ClaimOutcome::handed_over) << later.reason;
  EXPECT_EQ(interp.eval_fixed("wm stackorder .").str(), ". .prompt");
  EXPECT_EQ(interp.eval_fixed("focus").str(), ".prompt.text");
}

TEST_F(SingleWindow, AStartThatArrivesAfterTheCloseRunsOnItsOwn) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first) << owner.reason;
  interp.eval_fixed("update");
  // The close comes first, the later start's request right after it, before the event loop
  // runs: the window is gone by the time the request is looked at.
  interp.eval_fixed("after 0 {destroy .}");
  const std::filesystem::path path = folder.path();
  auto later = std::async(std::launch::async,
                          [path] { return platform::claim_folder(path, std::chrono::seconds(5)); });
  pollfd waiting{owner.claim->request_descriptor(), POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 5000), 1) << "the later start did not ask";
  while (later.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    interp.eval_fixed("after 10; update");
  }
  const platform::ClaimResult result = later.get();
  EXPECT_EQ(result.outcome, platform::ClaimOutcome::first) << result.reason;
}

TEST(StartupNotice, TheRemoveMessageQuotesWhatItMust) {
  const struct {
    const char* id;
    const char* message;
  } cases[] = {
      {"openbox-12-host-xterm-0_TIME345", "remove: ID=openbox-12-host-xterm-0_TIME345"},
      {"启动_TIME1", "remove: ID=启动_TIME1"},
      {"with blank", "remove: ID=\"with blank\""},
      {"say \"hi\"", "remove: ID=\"say \\\"hi\\\"\""},
      {"back\\slash", "remove: ID=\"back\\\\slash\""},
      {"it's", "remove: ID=it's"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::startup_remove_message(c.id), c.message) << c.id;
}

// A second connection to the display that collects the startup notification's messages sent to
// the root window, and reads the main window's properties from outside.
class RootListener {
 public:
  RootListener() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
    XSync(display_, False);
  }
  ~RootListener() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool open() const { return display_ != nullptr; }

  // The messages whole so far, each up to its closing NUL.
  std::vector<std::string> messages() {
    const Atom begin = XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display_, "_NET_STARTUP_INFO", False);
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != ClientMessage || event.xclient.format != 8) continue;
      if (event.xclient.message_type == begin) {
        partial_.clear();
      } else if (event.xclient.message_type != more) {
        continue;
      }
      for (const char c : event.xclient.data.b) {
        if (c == '\0') {
          whole_.push_back(partial_);
          partial_.clear();
          break;
        }
        partial_ += c;
      }
    }
    return whole_;
  }

  // The root's child whose title is name; None when there is none.
  Window top_level_named(const char* name) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == None; ++i) {
        char* title = nullptr;
        if (XFetchName(display_, children[i], &title) && title != nullptr) {
          if (std::string(title) == name) found = children[i];
          XFree(title);
        }
      }
      if (children != nullptr) XFree(children);
    }
    return found;
  }

  // The window's property as UTF8_STRING; "(none)" when it has none of that type.
  std::string property(Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value = "(none)";
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 4096, False,
                           XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count,
                           &after, &data) == Success &&
        type == XInternAtom(display_, "UTF8_STRING", False) && format == 8) {
      value.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return value;
  }

 private:
  Display* display_;
  std::string partial_;
  std::vector<std::string> whole_;
};

TEST_F(SingleWindow, AStartsTokenGoesOnTheWindowAndItsLaunchIsEnded) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first) << owner.reason;
  RootListener listener;
  ASSERT_TRUE(listener.open());
  interp.eval_fixed("wm title . {token test}; update; wm withdraw .; update");
  // The window a window manager manages: the root's child that carries the title.
  const Window managed = listener.top_level_named("token test");
  ASSERT_NE(managed, None);
  const EnvironmentValue no_wayland_token("XDG_ACTIVATION_TOKEN", nullptr);
  {
    const EnvironmentValue token("DESKTOP_STARTUP_ID", "menu-77-host-tessarin-0 \"x\"_TIME123");
    const platform::ClaimResult later = start_again(interp, folder.path());
    EXPECT_EQ(later.outcome, platform::ClaimOutcome::handed_over) << later.reason;
  }
  EXPECT_EQ(interp.eval_fixed("wm state .").str(), "normal");
  EXPECT_EQ(listener.property(managed, "_NET_STARTUP_ID"), "menu-77-host-tessarin-0 \"x\"_TIME123");
  std::vector<std::string> messages;
  for (int i = 0; i < 100 && messages.empty(); ++i) {
    interp.eval_fixed("after 20; update");
    messages = listener.messages();
  }
  EXPECT_EQ(messages,
            std::vector<std::string>{"remove: ID=\"menu-77-host-tessarin-0 \\\"x\\\"_TIME123\""});

  // A start without a token leaves the window's id as it was and sends no message.
  const EnvironmentValue no_token("DESKTOP_STARTUP_ID", nullptr);
  interp.eval_fixed("wm withdraw .; update");
  const platform::ClaimResult plain = start_again(interp, folder.path());
  EXPECT_EQ(plain.outcome, platform::ClaimOutcome::handed_over) << plain.reason;
  EXPECT_EQ(interp.eval_fixed("wm state .").str(), "normal");
  EXPECT_EQ(listener.messages().size(), 1U);
}

}  // namespace
}  // namespace tessarin
