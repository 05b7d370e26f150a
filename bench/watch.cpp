// Runs a program under X and measures it from outside, as a user would meet it; it knows nothing
// of the program's code.
//
//   bench_watch start VARIANT -- PROGRAM ARGS...
//     Time from process start to the first idle moment with the window mapped, the program's CPU
//     time until then, and its memory at that moment (/proc/PID/smaps_rollup). Then ends it.
//   bench_watch start-wine VARIANT -- wine PROGRAM.exe ARGS...
//     The same for a Windows program under Wine, which draws the widgets inside its one X
//     window: the window counts as showing its contents once it is mapped. The program is then
//     asked to close its window, as a user closes it, and waited for.
//   bench_watch launch-all VARIANT RECORD COUNT -- PROGRAM ARGS...
//     Once idle, clicks the "launch all" button, then measures the time until COUNT targets have
//     written their start to RECORD, and the longest time the window went without processing
//     events.
//   bench_watch summon VARIANT COUNT -- PROGRAM ARGS...
//     Once idle, under a window manager: COUNT times, with the window sent back, sends the
//     hotkey Ctrl+Alt+Space with XTest and measures the time until the window is shown with the
//     keyboard focus inside it and has answered a ping (it is idle again); then sends the hotkey
//     once more and waits until the window is gone from the screen.
//   bench_watch summon-wine VARIANT COUNT OTHER_WINDOW -- wine PROGRAM.exe ARGS...
//     The summon of a Windows program under Wine, without a window manager: Wine takes the
//     hotkey only from the keyboard input of one of its own windows, so each time the watcher
//     first clicks into OTHER_WINDOW (an X window id of another Wine program, e.g. notepad) and
//     waits until it has the keyboard, then measures as summon does. The window is closed to the
//     tray first (the program's options must say so), as each summon leaves it.
//   bench_watch idle VARIANT SECONDS -- PROGRAM ARGS...
//     Once idle, leaves the window alone for SECONDS and measures the CPU time the program spent
//     meanwhile (its timers, watches and wake-ups), in milliseconds.
//
// The idle moment: the watcher sees the MapNotify of the program's top-level window, then sends
// the window _NET_WM_PING client messages back to back, each after the previous answer, and reads
// the program's CPU time (all threads, /proc/PID/task/*/schedstat) after each answer. Tk answers
// a ping from its event handling; between two pings it returns to its event loop, where pending
// idle callbacks (geometry, redraws) and timers run. A cycle in which the program spent almost no
// CPU (under 0.2 ms; answering a ping costs about 0.05 ms) did nothing but answer; the idle
// moment is the answer after which five such cycles followed, and the start-up's CPU time is
// taken at that answer. A fixed number of pings would not do: redraws and geometry come in
// several rounds, and X events are handled before idle callbacks.
// Every wait has a deadline; when one passes, the watcher ends the program and says what it
// waited for. Samples are printed as "figure<TAB>variant<TAB>value" lines.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"

namespace {

pid_t g_program = -1;  // the program started, ended when the watcher gives up

// How long "launch all" may take for all its targets to start.
constexpr long long kLaunchAllTimeoutMs = 60000;

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "bench_watch: %s\n", message.c_str());
  if (g_program > 0) {
    kill(g_program, SIGKILL);
    waitpid(g_program, nullptr, 0);
  }
  std::exit(1);
}

class Watch {
 public:
  explicit Watch(bool widgets_are_x_windows)
      : display_(XOpenDisplay(nullptr)), widgets_are_x_windows_(widgets_are_x_windows) {
    if (display_ == nullptr) die("cannot open the display");
    root_ = DefaultRootWindow(display_);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    // Top-level windows are children of the root: their MapNotify and the ping answers (sent to
    // the root) arrive here.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
  }

  // Starts the program; the clock starts just before the fork.
  void start(char** argv) {
    started_ns_ = bench::now_ns();
    pid_ = fork();
    if (pid_ < 0) die("fork failed");
    if (pid_ == 0) {
      execvp(argv[0], argv);
      _exit(127);
    }
    g_program = pid_;
  }

  // Waits for the first top-level window of the program mapped, then for the idle moment (see
  // above).
  void wait_until_idle() {
    window_ = 0;
    const long long mapped_by = deadline_in(kMapTimeoutMs);
    while (window_ == 0) {
      XEvent event = next_event(mapped_by, "the program's window to be mapped");
      // Menus and other override-redirect windows are not the program's window, nor one that
      // says it belongs to another process: under Wine, explorer maps its own tray window (with
      // no tray on the display) when the session's first tray icon comes, often while the
      // program starts.
      if (event.type == MapNotify && event.xmap.event == root_ && !event.xmap.override_redirect) {
        const Window client = client_of(event.xmap.window);
        const std::optional<long> owner = window_pid(client);
        if (!owner || *owner == pid_) window_ = client;
      }
    }
    // Pings back to back; after each answer, the program's CPU time. A cycle (one answer to the
    // next) in which the program spent less than kQuietCpuMs did nothing but answer the ping.
    // The idle moment is the answer after which kQuietCycles such cycles followed.
    double cpu_before = cpu_ms();
    long long answered = bench::now_ns();
    const long long idle_by = deadline_in(kIdleTimeoutMs);
    for (int quiet = 0; quiet < kQuietCycles || !contents_shown();) {
      if (quiet >= kQuietCycles) quiet = 0;  // quiet, but the window is still empty: wait on
      if (bench::now_ns() > idle_by) {
        die(contents_shown() ? "the program never went idle" : "the window never showed widgets");
      }
      ping();
      const long long now = bench::now_ns();
      const double cpu = cpu_ms();
      if (cpu - cpu_before < kQuietCpuMs) {
        if (quiet++ == 0) {
          idle_ns_ = answered;
          idle_cpu_ms_ = cpu_before;
        }
      } else {
        quiet = 0;
      }
      cpu_before = cpu;
      answered = now;
    }
  }

  // Sends one ping and waits for its answer; returns the round trip in nanoseconds.
  long long ping(int timeout_ms = kPingTimeoutMs) {
    const long serial = ++serial_;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping_);
    event.xclient.data.l[1] = serial;  // stands for the timestamp; it identifies the answer
    event.xclient.data.l[2] = static_cast<long>(window_);
    const long long sent = bench::now_ns();
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
    const long long answered_by = deadline_in(timeout_ms);
    for (;;) {
      XEvent answer = next_event(answered_by, "the answer to a ping");
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols_ &&
          answer.xclient.data.l[0] == static_cast<long>(ping_) &&
          answer.xclient.data.l[1] == serial) {
        return bench::now_ns() - sent;
      }
    }
  }

  // Whether the top-level window shows widgets: its one child (Tk's window ".") has a mapped
  // child of its own. Tk maps a top level and its contents in separate rounds.
  bool contents_shown() {
    if (!widgets_are_x_windows_) return true;
    const std::vector<Child> main = children(window_);
    if (main.empty()) return false;
    const std::vector<Child> widgets = children(main.front().window);
    if (widgets.empty() && !contents_warned_) {
      std::fprintf(stderr, "bench_watch: quiet with an empty window; waiting on\n");
      contents_warned_ = true;
    }
    return !widgets.empty();
  }

  double startup_ms() const { return (idle_ns_ - started_ns_) / 1e6; }
  double startup_cpu_ms() const { return idle_cpu_ms_; }
  long long started_ns() const { return started_ns_; }
  long long idle_ns() const { return idle_ns_; }

  // Memory in MB from /proc/PID/smaps_rollup: resident, proportional, private (clean and dirty),
  // and private dirty alone. Clean file pages count as private only while no other process maps
  // the same file, so the dirty part is the memory the process alone owns on any machine.
  std::vector<std::pair<std::string, double>> memory() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/smaps_rollup");
    double rss = 0, pss = 0, private_kb = 0, dirty = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string key;
      double kb = 0;
      if (!(fields >> key >> kb)) continue;  // the first line names the address range
      if (key == "Rss:") rss = kb;
      if (key == "Pss:") pss = kb;
      if (key == "Private_Clean:" || key == "Private_Dirty:") private_kb += kb;
      if (key == "Private_Dirty:") dirty = kb;
    }
    return {{"rss_mb", rss / 1024},
            {"pss_mb", pss / 1024},
            {"private_mb", private_kb / 1024},
            {"private_dirty_mb", dirty / 1024}};
  }

  // CPU time of all the program's threads so far, from their schedstat (nanoseconds on CPU).
  double cpu_ms() const {
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    double total = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
      while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (in >> ns) total += ns;
      }
      closedir(dir);
    }
    return total / 1e6;
  }

  void copy_smaps(const std::string& to) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/smaps", std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
  }

  // Clicks the middle of the "launch all" button: the first button of the second row of the one
  // frame that holds eight buttons. Found by geometry alone, so no widget name is needed.
  void click_launch_all() {
    // The place once it has settled: the same in two looks 0.2 s apart. A window still taking its
    // layout moves its buttons, and a click aimed at the old place is lost.
    const auto [x, y] = settled_launch_all_place();
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
    ping();  // the pointer's Enter event has been handled
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

  std::pair<int, int> settled_launch_all_place() {
    std::pair<int, int> place = launch_all_place();
    const long long settled_by = deadline_in(kSettleTimeoutMs);
    for (;;) {
      usleep(200000);
      const std::pair<int, int> again = launch_all_place();
      if (again != kNowhere && again == place) return again;
      if (bench::now_ns() > settled_by) {
        die(again != kNowhere
                ? "timed out waiting for the \"launch all\" button to stay in one place"
                : "timed out waiting for a frame of eight buttons in the window");
      }
      place = again;
    }
  }

  // The middle of the "launch all" button on the screen, or kNowhere while the window does not
  // show it.
  std::pair<int, int> launch_all_place() {
    std::pair<int, int> target = kNowhere;
    // Where the window itself lies on the screen (it opens centred on a monitor).
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window_, root_, 0, 0, &x, &y, &child)) return target;
    visit(window_, x, y, [&](Window parent, int px, int py) {
      std::vector<Child> kids = children(parent);
      if (kids.size() != 8) return;
      const Child* pick = nullptr;
      for (const Child& kid : kids) {
        if (kid.has_children) return;
        if (pick == nullptr || kid.y > pick->y || (kid.y == pick->y && kid.x < pick->x)) {
          pick = &kid;
        }
      }
      target = {px + pick->x + pick->width / 2, py + pick->y + pick->height / 2};
    });
    return target;
  }

  // Presses and releases Ctrl+Alt+Space on the keyboard; the clock starts as the events leave.
  long long press_hotkey() {
    const KeyCode control = XKeysymToKeycode(display_, XStringToKeysym("Control_L"));
    const KeyCode alt = XKeysymToKeycode(display_, XStringToKeysym("Alt_L"));
    const KeyCode space = XKeysymToKeycode(display_, XStringToKeysym("space"));
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XTestFakeKeyEvent(display_, alt, True, CurrentTime);
    XTestFakeKeyEvent(display_, space, True, CurrentTime);
    XTestFakeKeyEvent(display_, space, False, CurrentTime);
    XTestFakeKeyEvent(display_, alt, False, CurrentTime);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    const long long sent = bench::now_ns();
    XFlush(display_);
    return sent;
  }

  // The window is on the screen and the keyboard focus is in it.
  bool in_front() { return has_keyboard(window_); }

  // The window is on the screen and the keyboard focus is in it or in a window inside it. Where
  // the focus follows the pointer (PointerRoot) or rests on the root, the X server gives the keys
  // to the window under the pointer.
  bool has_keyboard(Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == PointerRoot || focus == root_) focus = window_under_pointer();
    while (focus != 0 && focus != PointerRoot && focus != root_) {
      if (focus == window) return true;
      Window root_return, parent, *list = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, focus, &root_return, &parent, &list, &count)) return false;
      if (list) XFree(list);
      focus = parent;
    }
    return false;
  }

  // Clicks the middle of another program's window, as a user gives it the keyboard.
  void click_into(Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window, &a)) die("the other window is gone");
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, root_, a.width / 2, a.height / 2, &x, &y, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
    usleep(50000);  // the other program sees the pointer arrive before the click
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

  // Asks the window to close, as its title bar's close button does (WM_DELETE_WINDOW).
  void close() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
  }

  // Why a summon failed: what was waited for after which press, and what the screen shows.
  std::string summon_failure(const std::string& waited_for, int round) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    char text[256];
    std::snprintf(text, sizeof text,
                  "timed out after the hotkey of round %d waiting for %s (window %s, X input "
                  "focus on 0x%lx)",
                  round + 1, waited_for.c_str(), shown() ? "shown" : "not shown",
                  static_cast<unsigned long>(focus));
    return text;
  }

  bool shown() {
    XWindowAttributes a{};
    return XGetWindowAttributes(display_, window_, &a) && a.map_state == IsViewable;
  }

  // Polls cond every 0.1 ms for up to timeout_ms; false when it never held.
  bool wait_for(const std::function<bool()>& cond, int timeout_ms = 10000) {
    const long long deadline = bench::now_ns() + static_cast<long long>(timeout_ms) * 1000000;
    while (bench::now_ns() < deadline) {
      if (cond()) return true;
      usleep(100);
    }
    return false;
  }

  // Asks the window to close and waits for the program to end (a program ended from outside
  // under Wine leaves its tray icon to Wine's desktop, which then held up the next start by about
  // two seconds); ends it when it does not end by the deadline.
  void close_and_wait() {
    close();
    const long long ended_by = deadline_in(kCloseTimeoutMs);
    while (bench::now_ns() < ended_by) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) return;
      usleep(1000);
    }
    std::fprintf(stderr, "bench_watch: the program did not end when its window was closed\n");
    stop();
  }

  void stop() {
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

 private:
  struct Child {
    Window window;
    int x, y, width, height;
    bool has_children;
  };

  // The process a window says it belongs to (_NET_WM_PID), when it says so.
  std::optional<long> window_pid(Window window) {
    const Atom net_wm_pid = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display_, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &left, &data) == Success &&
        data != nullptr && type == XA_CARDINAL && format == 32 && items == 1) {
      pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return pid;
  }

  // The program's own window inside a window manager's frame: the one that carries WM_STATE;
  // the window itself where no window manager runs.
  Window client_of(Window window) {
    const Atom wm_state = XInternAtom(display_, "WM_STATE", False);
    std::function<Window(Window)> search = [&](Window at) -> Window {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, at, wm_state, 0, 0, False, AnyPropertyType, &type, &format,
                             &items, &left, &data) == Success) {
        if (data) XFree(data);
        if (type != None) return at;
      }
      Window root_return, parent, *list = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, at, &root_return, &parent, &list, &count)) return 0;
      Window found = 0;
      for (unsigned i = 0; i < count && found == 0; ++i) found = search(list[i]);
      if (list) XFree(list);
      return found;
    };
    const Window client = search(window);
    return client != 0 ? client : window;
  }

  // The deepest window under the pointer, or 0.
  Window window_under_pointer() {
    Window at = root_, found = 0;
    for (;;) {
      Window root_return = 0, child = 0;
      int rx, ry, wx, wy;
      unsigned mask;
      if (!XQueryPointer(display_, at, &root_return, &child, &rx, &ry, &wx, &wy, &mask) ||
          child == 0) {
        return found;
      }
      found = at = child;
    }
  }

  std::vector<Child> children(Window parent) {
    Window root_return, parent_return, *list = nullptr;
    unsigned count = 0;
    std::vector<Child> result;
    if (!XQueryTree(display_, parent, &root_return, &parent_return, &list, &count)) return result;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(display_, list[i], &a) || a.map_state != IsViewable) continue;
      Window r, p, *grand = nullptr;
      unsigned grand_count = 0;
      XQueryTree(display_, list[i], &r, &p, &grand, &grand_count);
      if (grand) XFree(grand);
      result.push_back({list[i], a.x, a.y, a.width, a.height, grand_count > 0});
    }
    if (list) XFree(list);
    return result;
  }

  // Calls f on window and every mapped window below it, with each one's position on the screen.
  void visit(Window window, int x, int y, const std::function<void(Window, int, int)>& f) {
    f(window, x, y);
    for (const Child& kid : children(window)) visit(kid.window, x + kid.x, y + kid.y, f);
  }

  static long long deadline_in(int timeout_ms) {
    return bench::now_ns() + static_cast<long long>(timeout_ms) * 1000000;
  }

  // The next X event, by the deadline (a now_ns() reading); says what it waited for when none
  // came, or when the program ended meanwhile.
  XEvent next_event(long long deadline, const char* what) {
    XEvent event{};
    while (XPending(display_) == 0) {
      const long long left = (deadline - bench::now_ns()) / 1000000;
      if (left <= 0) die(std::string("timed out waiting for ") + what);
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long long>(left, 100)));
      int status = 0;
      if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        die(std::string("the program exited while the watcher waited for ") + what);
      }
    }
    XNextEvent(display_, &event);
    return event;
  }

  Display* display_;
  Window root_;
  Window window_ = 0;
  Atom protocols_;
  Atom ping_;
  long serial_ = 0;
  pid_t pid_ = -1;
  long long started_ns_ = 0;
  long long idle_ns_ = 0;
  double idle_cpu_ms_ = 0;
  bool contents_warned_ = false;
  // False under Wine (see start-wine above).
  const bool widgets_are_x_windows_;
  static constexpr int kQuietCycles = 5;
  static constexpr int kMapTimeoutMs = 20000;
  static constexpr int kIdleTimeoutMs = 60000;
  static constexpr int kPingTimeoutMs = 30000;
  static constexpr int kSettleTimeoutMs = 10000;
  static constexpr int kCloseTimeoutMs = 10000;
  static constexpr std::pair<int, int> kNowhere{-1, -1};
  static constexpr double kQuietCpuMs = 0.2;
};

}  // namespace

int main(int argc, char** argv) {
  int dashes = 1;
  while (dashes < argc && std::strcmp(argv[dashes], "--") != 0) ++dashes;
  if (dashes + 1 >= argc || dashes < 3) {
    die("usage: bench_watch start|start-wine VARIANT [SMAPS_COPY] -- PROGRAM...\n"
        "       bench_watch launch-all VARIANT RECORD COUNT -- PROGRAM...\n"
        "       bench_watch summon VARIANT COUNT -- PROGRAM...\n"
        "       bench_watch summon-wine VARIANT COUNT OTHER_WINDOW -- wine PROGRAM.exe...\n"
        "       bench_watch idle VARIANT SECONDS -- PROGRAM...");
  }
  const std::string mode = argv[1];
  const std::string variant = argv[2];
  Watch watch(mode != "start-wine" && mode != "summon-wine");
  watch.start(argv + dashes + 1);
  watch.wait_until_idle();

  if (mode == "start" || mode == "start-wine") {
    bench::print_sample("start_ms", variant, watch.startup_ms());
    bench::print_sample("start_cpu_ms", variant, watch.startup_cpu_ms());
    // The two moments on the monotonic clock, for lining up a trace the program wrote itself.
    bench::print_sample("clock.fork_ns", variant, static_cast<double>(watch.started_ns()));
    bench::print_sample("clock.idle_ns", variant, static_cast<double>(watch.idle_ns()));
    for (const auto& [figure, value] : watch.memory()) bench::print_sample(figure, variant, value);
    if (dashes > 3) watch.copy_smaps(argv[3]);
  } else if (mode == "launch-all" && dashes == 5) {
    const std::string record = argv[3];
    const std::size_t count = std::stoul(argv[4]);
    watch.click_launch_all();
    const long long clicked = bench::now_ns(CLOCK_REALTIME);
    long long longest = 0;
    // Pings one after another until every target has started and a ping sent after that came
    // back; the longest round trip is the longest time the window processed no events.
    bool all_started = false;
    const long long started_by = bench::now_ns() + kLaunchAllTimeoutMs * 1000000LL;
    for (bool done = false; !done;) {
      done = all_started;
      longest = std::max(longest, watch.ping());
      const std::size_t started = bench::recorded_starts(record).size();
      all_started = started >= count;
      if (!all_started && bench::now_ns() > started_by) {
        die("timed out waiting for " + std::to_string(count) + " targets to start after the click" +
            " on \"launch all\" (" + std::to_string(started) + " started)");
      }
      usleep(500);
    }
    const std::vector<long long> starts = bench::recorded_starts(record);
    long long last = 0;
    for (long long start : starts) last = std::max(last, start);
    bench::print_sample("launch_all_total_ms", variant, (last - clicked) / 1e6);
    bench::print_sample("launch_all_freeze_ms", variant, longest / 1e6);
  } else if (mode == "summon" && dashes == 4) {
    const int count = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i) {
      // The window starts in front (a new window has the focus) or behind; it goes back first.
      if (watch.shown()) {
        watch.press_hotkey();
        if (!watch.wait_for([&] { return !watch.shown(); })) {
          die(watch.summon_failure("the window to go from the screen", i));
        }
      }
      const long long pressed = watch.press_hotkey();
      if (!watch.wait_for([&] { return watch.in_front(); })) {
        die(watch.summon_failure("the window to be shown with the keyboard focus", i));
      }
      watch.ping();
      bench::print_sample("summon_ms", variant, (bench::now_ns() - pressed) / 1e6);
    }
  } else if (mode == "summon-wine" && dashes == 5) {
    const int count = std::stoi(argv[3]);
    const Window other = static_cast<Window>(std::stoul(argv[4], nullptr, 0));
    // The window goes to the tray first (the options say so), so that it covers nothing of the
    // other window and each summon starts from the same state.
    watch.close();
    if (!watch.wait_for([&] { return !watch.shown(); })) die("closing did not hide the window");
    for (int i = 0; i < count; ++i) {
      watch.click_into(other);
      if (!watch.wait_for([&] { return watch.has_keyboard(other); })) {
        die("the other window did not take the keyboard");
      }
      const long long pressed = watch.press_hotkey();
      if (!watch.wait_for([&] { return watch.in_front(); })) {
        die(watch.summon_failure("the window to be shown with the keyboard focus", i));
      }
      watch.ping();
      bench::print_sample("summon_ms", variant, (bench::now_ns() - pressed) / 1e6);
      // Sent back (hidden to the tray, or minimised), so that the next round starts behind.
      watch.press_hotkey();
      if (!watch.wait_for([&] { return !watch.shown(); })) {
        die(watch.summon_failure("the window to go from the screen", i));
      }
    }
  } else if (mode == "idle" && dashes == 4) {
    const unsigned seconds = static_cast<unsigned>(std::stoul(argv[3]));
    const double before = watch.cpu_ms();
    // Nothing is sent meanwhile: a ping would cost the program CPU time of its own.
    for (unsigned left = seconds; left > 0;) left = sleep(left);
    bench::print_sample("idle_cpu_ms", variant, watch.cpu_ms() - before);
  } else {
    die("unknown mode " + mode);
  }
  if (mode == "start-wine") {
    watch.close_and_wait();
  } else {
    watch.stop();
  }
  return 0;
}
