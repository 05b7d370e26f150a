// The tray icon on X11, through the tktray extension: its icon docks in the desktop's freedesktop
// system tray by XEmbed whenever one runs (also one that starts after the program, or anew after
// a tray ended). It shows the program's icon at the size the tray gives it; a left click shows or
// hides the window, a right click opens a Tk menu, and the pointer resting on it shows a tooltip.
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/bus_thread_linux.h"
#include "platform/desktop/status_notifier_linux.h"
#include "platform/desktop/tray.h"
#include "platform/desktop/tray_icon_linux.h"
#include "platform/desktop/tray_menu_linux.h"
#include "tk/photo.h"
#include "tk/timer.h"

namespace tessarin::platform {

// The program's icon as PNG bytes at a few sizes (generated at build time from
// packaging/tessarin.svg).
#define TESSARIN_TRAY_ICON(size)                   \
  extern const unsigned char kTrayIconPng##size[]; \
  extern const std::size_t kTrayIconPng##size##_size;
TESSARIN_TRAY_ICON(16)
TESSARIN_TRAY_ICON(22)
TESSARIN_TRAY_ICON(24)
TESSARIN_TRAY_ICON(32)
TESSARIN_TRAY_ICON(48)
TESSARIN_TRAY_ICON(64)
TESSARIN_TRAY_ICON(128)
#undef TESSARIN_TRAY_ICON

namespace {

struct RenderedIcon {
  int size;
  const unsigned char* png;
  const std::size_t& bytes;
};
// From the smallest up.
const RenderedIcon kRenderedIcons[] = {
    {16, kTrayIconPng16, kTrayIconPng16_size},    {22, kTrayIconPng22, kTrayIconPng22_size},
    {24, kTrayIconPng24, kTrayIconPng24_size},    {32, kTrayIconPng32, kTrayIconPng32_size},
    {48, kTrayIconPng48, kTrayIconPng48_size},    {64, kTrayIconPng64, kTrayIconPng64_size},
    {128, kTrayIconPng128, kTrayIconPng128_size},
};

// The program's icon at size x size pixels: the one rendered at that size, or else the next
// larger one scaled down (the largest scaled up for a tray bigger than all). Empty where Tk
// cannot read the picture.
tk::Pixels icon_at(tk::Interp& interp, int size) {
  const RenderedIcon* source = &kRenderedIcons[std::size(kRenderedIcons) - 1];
  for (const RenderedIcon& icon : kRenderedIcons) {
    if (icon.size >= size) {
      source = &icon;
      break;
    }
  }
  const tk::Pixels pixels = tk::read_png(interp, source->png, source->bytes);
  if (pixels.width == size && pixels.height == size) return pixels;
  return tk::scale_pixels(pixels, size);
}

}  // namespace

tk::Pixels program_icon_at(tk::Interp& interp, int size) {
  return icon_at(interp, size);
}

namespace {

constexpr const char* kIcon = ".tessarin_tray";
constexpr const char* kImage = "::tessarin::tray::image";
constexpr int kInitialSize = 24;  // until the tray gives its own size

// The icon, its menu and its tooltip. tktray makes the window the tray embeds anew for each tray
// (a child of the icon, of the icon's class) and forwards its pointer events to the icon, whose
// bindings are these; that window's <Configure> (through the class, as it is made later) tells
// its size. Every action runs once the event is handled, never inside Tk's event dispatch: it
// may end the tray itself (退出 destroys the window, and the tray with it). The texts are
// variables of the namespace, never part of a script.
constexpr const char* kScript = R"tcl(
namespace eval ::tessarin::tray {
    variable pressed 0
    variable second 0
    variable last_press ""
    variable tip_after ""
    variable x 0
    variable y 0
}
proc ::tessarin::tray::press {time} {
    variable pressed 1
    variable second
    variable last_press
    # The second press of a double click makes no second toggle (the window would only flash),
    # as on Windows.
    set second [expr {$last_press ne "" && (($time - $last_press) & 0xFFFFFFFF) < 500}]
    set last_press [expr {$second ? "" : $time}]
}
proc ::tessarin::tray::release {} {
    variable pressed
    variable second
    if {$pressed && !$second} {after idle {::tessarin::tray::pick toggle}}
    set pressed 0
}
proc ::tessarin::tray::enter {x y} {
    variable tip_after
    after cancel $tip_after
    set ::tessarin::tray::x $x
    set ::tessarin::tray::y $y
    set tip_after [after 600 ::tessarin::tray::show_tip]
}
proc ::tessarin::tray::show_tip {} {
    variable x
    variable y
    set w .tessarin_tray_tip
    if {![winfo exists $w]} {
        toplevel $w -background black -borderwidth 0
        wm withdraw $w
        wm overrideredirect $w 1
        label $w.text -background #ffffe1 -foreground black -padx 4 -pady 2 -justify left
        pack $w.text -padx 1 -pady 1
    }
    $w.text configure -text $::tessarin::tray::tooltip
    update idletasks
    set width [winfo reqwidth $w]
    set height [winfo reqheight $w]
    set left [expr {max(0, min($x + 12, [winfo screenwidth $w] - $width))}]
    if {$y + 20 + $height > [winfo screenheight $w]} {
        set top [expr {max(0, $y - $height - 4)}]
    } else {
        set top [expr {$y + 20}]
    }
    wm geometry $w +$left+$top
    wm deiconify $w
    raise $w
}
proc ::tessarin::tray::hide_tip {} {
    variable tip_after
    after cancel $tip_after
    if {[winfo exists .tessarin_tray_tip]} {wm withdraw .tessarin_tray_tip}
}
proc ::tessarin::tray::make {icon class} {
    catch {destroy $icon .tessarin_tray_menu .tessarin_tray_tip}
    tktray::icon $icon -image ::tessarin::tray::image -class $class
    bind $icon <ButtonPress-1> {::tessarin::tray::hide_tip; ::tessarin::tray::press %t}
    bind $icon <ButtonRelease-1> ::tessarin::tray::release
    bind $icon <ButtonPress-3> ::tessarin::tray::hide_tip
    bind $icon <ButtonRelease-3> {after idle [list tk_popup .tessarin_tray_menu %X %Y]}
    bind $icon <Enter> {::tessarin::tray::enter %X %Y}
    bind $icon <Motion> {set ::tessarin::tray::x %X; set ::tessarin::tray::y %Y}
    bind $icon <Leave> ::tessarin::tray::hide_tip
    # Tk's main window has this class too: only the icon's own window is taken.
    bind $class <Configure> {
        if {[winfo parent %W] eq ".tessarin_tray"} {::tessarin::tray::configured %W %w %h}
    }
    make_menu $::tessarin::tray::entries ::tessarin::tray::pick
}
proc ::tessarin::tray::unmake {icon class} {
    hide_tip
    catch {destroy $icon .tessarin_tray_menu .tessarin_tray_tip}
    catch {image delete ::tessarin::tray::image}
    bind $class <Configure> {}
}
)tcl";

class TktrayIcon final : public Tray {
 public:
  TktrayIcon(tk::Interp& interp, TrayActions actions)
      : interp_(interp), tooltip_(actions.labels.tooltip), actions_(std::move(actions)) {
    interp_.eval_fixed(kScript);
    interp_.eval_fixed(kTrayMenuScript);
    interp_.set_var("::tessarin::tray::tooltip", tooltip_);
    interp_.set_var(
        "::tessarin::tray::entries",
        tk::Obj::list({actions_.labels.show_window, "show", actions_.labels.open_settings,
                       "settings", "", "", actions_.labels.quit, "quit"}));
    interp_.create_command("::tessarin::tray::pick", [this](const std::vector<std::string>& args) {
      if (args.size() == 1) pick(args[0]);
      return std::string();
    });
    interp_.create_command("::tessarin::tray::configured",
                           [this](const std::vector<std::string>& args) {
                             if (args.size() == 3) configured(args[0], args[1], args[2]);
                             return std::string();
                           });
    show_at(kInitialSize);
    interp_.call({"::tessarin::tray::make", kIcon, kClass});
  }

  ~TktrayIcon() override {
    try {
      interp_.call({"::tessarin::tray::unmake", kIcon, kClass});
      interp_.call({"rename", "::tessarin::tray::pick", ""});
      interp_.call({"rename", "::tessarin::tray::configured", ""});
    } catch (const tk::TclError&) {
      // the interpreter is on its way out: the icon goes with it
    }
  }

  bool seen_tray() const override {
    if (seen_tray_) return true;
    try {
      seen_tray_ = interp_.to_bool(interp_.call({kIcon, "docked"}));
    } catch (const tk::TclError&) {
    }
    return seen_tray_;
  }

 private:
  // The class of the icon's window in the tray, by which the tray may tell its icons apart.
  static constexpr const char* kClass = "Tessarin";

  // The icon's picture at size x size pixels; tktray asks the tray for the picture's size.
  void show_at(int size) {
    shown_size_ = size;
    const tk::Pixels pixels = icon_at(interp_, size);
    if (pixels.argb.empty()) {
      // No picture: the icon shows the tray's background, and still answers clicks.
      interp_.call({"image", "create", "photo", kImage, "-width", size, "-height", size});
    } else {
      tk::put_photo(interp_, kImage, pixels);
    }
    // Tk asks the X server for every level of each colour of a photo's palette on its first
    // display, one request at a time: its full palette of 256 levels cost 15 ms of the start.
    // 32 levels, dithered, are more than an icon of a few dozen pixels shows.
    interp_.call({kImage, "configure", "-palette", "32/32/32"});
  }

  // The window in the tray has the size `width` x `height`: it is in a tray, and a picture of the
  // side the tray gives (its height, or its width when it stands upright) keeps it square.
  void configured(const std::string& window, const std::string& width, const std::string& height) {
    seen_tray_ = true;
    interp_.call({"wm", "title", window, tooltip_});
    bool upright = false;
    try {
      upright = interp_.call({kIcon, "orientation"}).str() == "vertical";
    } catch (const tk::TclError&) {
    }
    int side = 0;
    try {
      side = std::stoi(upright ? width : height);
    } catch (const std::exception&) {
      return;
    }
    if (side > 0 && side != shown_size_) show_at(side);
  }

  void pick(const std::string& which) {
    // A copy: the tray may be gone when the action returns.
    const std::function<void()> action = actions_.of(which);
    if (action) action();
  }

  tk::Interp& interp_;
  std::string tooltip_;
  TrayActions actions_;
  int shown_size_ = 0;
  mutable bool seen_tray_ = false;
};

// The program's icon at the sizes StatusNotifierItem hosts pick from.
std::vector<tk::Pixels> icons_for_hosts(tk::Interp& interp) {
  std::vector<tk::Pixels> icons;
  for (const RenderedIcon& icon : kRenderedIcons) {
    tk::Pixels pixels = tk::read_png(interp, icon.png, icon.bytes);
    if (!pixels.argb.empty()) icons.push_back(std::move(pixels));
  }
  return icons;
}

// The icon chosen once the bus has told whether a watcher runs: connecting to the bus and its
// answer may take long (a bus that accepts the connection and never answers keeps GIO waiting
// for ever), so both happen on the bus thread and the window goes on meanwhile. Until the answer
// the program shows no icon, so a close meanwhile ends it as without a tray; a bus that has not
// answered within kAnswerWaitMs gets tktray's icon, and its later answer is passed over: exactly
// one icon either way.
class IconOnceAnswered final : public Tray {
 public:
  IconOnceAnswered(tk::Interp& interp, TrayActions actions)
      : interp_(interp),
        actions_(std::move(actions)),
        to_window_(interp),
        give_up_(interp, [this] { choose(false); }) {
    // `this` is used only in work handed to the window's thread, which is dropped once this
    // (and to_window_ with it) is gone.
    const bool asked = run_on_bus_thread([this, send = to_window_.sender()] {
      const bool runs = status_notifier_watcher_runs();
      send([this, runs] { choose(runs); });
    });
    if (asked) {
      give_up_.start(kAnswerWaitMs);
    } else {
      choose(false);
    }
  }

  bool seen_tray() const override { return chosen_ && chosen_->seen_tray(); }

  // A watcher's icon is preferred: the desktop shows it as its own, where an X11 tray (Plasma's
  // proxy among them) would only embed a window. Under Wayland as on X11, tktray's icon docks
  // in whichever X11 tray owns the selection, now or later.
  void choose(bool watcher_runs) {
    if (answered_) return;
    answered_ = true;
    give_up_.cancel();
    if (watcher_runs) chosen_ = make_status_notifier(interp_, actions_, icons_for_hosts(interp_));
    if (!chosen_) chosen_ = make_tktray_icon(interp_, actions_);
  }

  static std::unique_ptr<Tray> make_tktray_icon(tk::Interp& interp, TrayActions actions) {
    if (interp.eval_fixed("expr {![catch {package require tktray}]}").str() != "1") return nullptr;
    return std::make_unique<TktrayIcon>(interp, std::move(actions));
  }

 private:
  tk::Interp& interp_;
  TrayActions actions_;
  static constexpr int kAnswerWaitMs = 3000;
  ToWindowThread to_window_;
  tk::Timer give_up_;
  bool answered_ = false;
  std::unique_ptr<Tray> chosen_;
};

}  // namespace

// Without a session bus there is no watcher to ask: tktray's icon, at once.
std::unique_ptr<Tray> make_tray(tk::Interp& interp, TrayActions actions) {
  if (!session_bus_known()) return IconOnceAnswered::make_tktray_icon(interp, std::move(actions));
  return std::make_unique<IconOnceAnswered>(interp, std::move(actions));
}

}  // namespace tessarin::platform
