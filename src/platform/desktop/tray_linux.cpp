// The tray icon on X11: a small window of our own on Tk's display, handed to the desktop's tray
// (the freedesktop system tray, which embeds it by XEmbed) and handed again to every tray that
// starts later. It shows the program's icon at the size the tray gives it; a left click shows or
// hides the window, a right click opens a Tk menu, and the pointer resting on it shows a tooltip.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tcl.h>
#include <tk.h>
// Xlib names its result type Status, as this program does.
#undef Status

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "platform/desktop/session_linux.h"
#include "platform/desktop/tray.h"
#include "platform/desktop/tray_icon_linux.h"

namespace tessarin::platform {

// The program's icon as PNG bytes (generated at build time from packaging/tessarin.svg).
extern const unsigned char kTrayIconPng[];
extern const std::size_t kTrayIconPng_size;

namespace {

constexpr long kRequestDock = 0;            // the tray's opcode that asks it to embed a window
constexpr unsigned long kXembedMapped = 1;  // _XEMBED_INFO's flag: the embedder shows the window
constexpr int kInitialSize = 24;            // until the tray gives its own size
constexpr unsigned long kTipDelayMs = 600;
constexpr Time kDoubleClickMs = 500;

constexpr const char* kMenu = ".tessarin_tray_menu";
constexpr const char* kPickCommand = "::tessarin::tray::pick";

// The tooltip: a borderless Tk window beside the pointer, inside the screen.
constexpr const char* kTipScript = R"tcl(
namespace eval ::tessarin::tray {}
proc ::tessarin::tray::show_tip {text x y} {
    set w .tessarin_tray_tip
    if {![winfo exists $w]} {
        toplevel $w -background black -borderwidth 0
        wm withdraw $w
        wm overrideredirect $w 1
        label $w.text -background #ffffe1 -foreground black -padx 4 -pady 2 -justify left
        pack $w.text -padx 1 -pady 1
    }
    $w.text configure -text $text
    update idletasks
    set width [winfo reqwidth $w]
    set height [winfo reqheight $w]
    set x [expr {max(0, min($x + 12, [winfo screenwidth $w] - $width))}]
    if {$y + 20 + $height > [winfo screenheight $w]} {
        set y [expr {max(0, $y - $height - 4)}]
    } else {
        incr y 20
    }
    wm geometry $w +$x+$y
    wm deiconify $w
    raise $w
}
proc ::tessarin::tray::hide_tip {} {
    if {[winfo exists .tessarin_tray_tip]} {wm withdraw .tessarin_tray_tip}
}
)tcl";

// The program's icon as pixels, read by Tk from the PNG bytes; empty where Tk cannot read them.
IconPixels program_icon(tk::Interp& interp) {
  IconPixels icon;
  try {
    const tk::Obj bytes =
        tk::Obj::adopt(Tcl_NewByteArrayObj(kTrayIconPng, static_cast<int>(kTrayIconPng_size)));
    const std::string image =
        interp.call({"image", "create", "photo", "-format", "png", "-data", bytes}).str();
    if (Tk_PhotoHandle photo = Tk_FindPhoto(interp.raw(), image.c_str())) {
      Tk_PhotoImageBlock block;
      Tk_PhotoGetImage(photo, &block);
      icon.width = block.width;
      icon.height = block.height;
      icon.argb.resize(static_cast<std::size_t>(block.width) * block.height);
      for (int y = 0; y < block.height; ++y) {
        for (int x = 0; x < block.width; ++x) {
          const unsigned char* p = block.pixelPtr + y * block.pitch + x * block.pixelSize;
          const auto byte = [p](int i) { return static_cast<std::uint32_t>(p[i]); };
          icon.argb[static_cast<std::size_t>(y) * block.width + x] =
              byte(block.offset[3]) << 24 | byte(block.offset[0]) << 16 |
              byte(block.offset[1]) << 8 | byte(block.offset[2]);
        }
      }
    }
    interp.call({"image", "delete", image});
  } catch (const tk::TclError&) {
    icon = {};  // no picture: the icon shows the tray's background, and still answers clicks
  }
  return icon;
}

// The shift and the number of bits of one colour's mask in a TrueColor pixel.
struct ColourField {
  int shift = 0;
  int bits = 0;
  explicit ColourField(unsigned long mask) {
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
    while (mask & 1) mask >>= 1, ++bits;
  }
  unsigned long of(std::uint32_t value) const {
    const unsigned long top = (1UL << bits) - 1;
    return ((value * top + 127) / 255) << shift;
  }
};

enum class Pending { toggle_window, show_window, open_settings, quit, post_menu };

class X11Tray final : public Tray {
 public:
  X11Tray(tk::Interp& interp, const std::string& tooltip, TrayActions actions, Window manager)
      : interp_(interp), tooltip_(tooltip), actions_(std::move(actions)) {
    const Tk_Window main_window = Tk_MainWindow(interp.raw());
    display_ = Tk_Display(main_window);
    screen_ = Tk_ScreenNumber(main_window);
    root_ = RootWindow(display_, screen_);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen_);
    selection_ = XInternAtom(display_, selection.c_str(), False);
    opcode_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
    manager_atom_ = XInternAtom(display_, "MANAGER", False);
    xembed_info_ = XInternAtom(display_, "_XEMBED_INFO", False);
    orientation_ = XInternAtom(display_, "_NET_SYSTEM_TRAY_ORIENTATION", False);

    // A new tray announces itself to the root window's StructureNotify listeners. Our
    // connection's other selections on the root window are kept.
    XWindowAttributes root_attributes;
    if (XGetWindowAttributes(display_, root_, &root_attributes) != 0) {
      root_mask_ = root_attributes.your_event_mask;
    }
    XSelectInput(display_, root_, root_mask_ | StructureNotifyMask);

    gc_ = XCreateGC(display_, root_, 0, nullptr);
    icon_ = program_icon(interp_);
    make_menu();
    Tk_CreateGenericHandler(&X11Tray::on_event, this);
    dock(manager);
  }

  ~X11Tray() override {
    Tk_DeleteGenericHandler(&X11Tray::on_event, this);
    Tcl_CancelIdleCall(&X11Tray::run_pending, this);
    if (tip_timer_ != nullptr) Tcl_DeleteTimerHandler(tip_timer_);
    Tcl_DeleteCommand(interp_.raw(), kPickCommand);
    Tcl_Eval(interp_.raw(),
             "catch {destroy .tessarin_tray_menu .tessarin_tray_tip}; "
             "catch {rename ::tessarin::tray::show_tip {}; rename ::tessarin::tray::hide_tip {}}");
    Tcl_ResetResult(interp_.raw());
    if (window_ != 0) XDestroyWindow(display_, window_);
    free_picture();
    XFreeGC(display_, gc_);
    XSelectInput(display_, root_, root_mask_);
    XFlush(display_);
  }

 private:
  // The menu of the right click, and the tooltip's procedures: fixed scripts, with the texts
  // as values.
  void make_menu() {
    Tcl_CreateObjCommand(interp_.raw(), kPickCommand, &X11Tray::on_pick, this, nullptr);
    interp_.eval_fixed(kTipScript);
    interp_.eval_fixed("catch {destroy .tessarin_tray_menu}; menu .tessarin_tray_menu -tearoff 0");
    interp_.call({kMenu, "add", "command", "-label", actions_.labels.show_window, "-command",
                  std::string(kPickCommand) + " show"});
    interp_.call({kMenu, "add", "command", "-label", actions_.labels.open_settings, "-command",
                  std::string(kPickCommand) + " settings"});
    interp_.call({kMenu, "add", "separator"});
    interp_.call({kMenu, "add", "command", "-label", actions_.labels.quit, "-command",
                  std::string(kPickCommand) + " quit"});
  }

  // The icon's window, not yet in any tray: unmapped, and left alone by the window manager
  // while it is a child of the root window (before docking, or after a tray went away).
  void make_window() {
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = ParentRelative;  // the tray's own background shows through
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                            ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                            PointerMotionMask;
    window_ = XCreateWindow(display_, root_, -kInitialSize, -kInitialSize, kInitialSize,
                            kInitialSize, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);
    width_ = height_ = kInitialSize;
    request_size(kInitialSize);

    // The tray may list its icons by name and class.
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(tooltip_.data()),
                    static_cast<int>(tooltip_.size()));
    char* name = tooltip_.data();
    XTextProperty text{};
    if (Xutf8TextListToTextProperty(display_, &name, 1, XStdICCTextStyle, &text) == Success) {
      XSetWMName(display_, window_, &text);
      XFree(text.value);
    }
    char res_name[] = "tessarin";
    char res_class[] = "Tessarin";
    XClassHint class_hint{res_name, res_class};
    XSetClassHint(display_, window_, &class_hint);
  }

  // The size the icon asks of its tray, which embeds it at that size or at its own.
  void request_size(int size) {
    XSizeHints hints{};
    hints.flags = PMinSize | PBaseSize;
    hints.min_width = hints.min_height = hints.base_width = hints.base_height = size;
    XSetWMNormalHints(display_, window_, &hints);
    requested_size_ = size;
  }

  // A tray that gives the icon only its height (or, standing upright, its width) gets asked for a
  // square of that side.
  void keep_square() {
    bool upright = false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (manager_ != 0 &&
        XGetWindowProperty(display_, manager_, orientation_, 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &left, &data) == Success &&
        data != nullptr && format == 32 && items == 1) {
      upright = *reinterpret_cast<const long*>(data) == 1;
    }
    if (data != nullptr) XFree(data);
    const int side = upright ? width_ : height_;
    if (side > 0 && side != (upright ? height_ : width_) && side != requested_size_) {
      request_size(side);
    }
  }

  // Asks the tray whose selection window is manager to embed the icon's window.
  void dock(Window manager) {
    manager_ = manager;
    if (manager_ == 0) return;
    // Its end is seen as the end of its window.
    XSelectInput(display_, manager_, StructureNotifyMask);
    if (window_ == 0) make_window();
    const unsigned long info[2] = {0, kXembedMapped};  // XEmbed version 0, shown
    XChangeProperty(display_, window_, xembed_info_, xembed_info_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = manager_;
    message.xclient.message_type = opcode_;
    message.xclient.format = 32;
    message.xclient.data.l[0] = CurrentTime;
    message.xclient.data.l[1] = kRequestDock;
    message.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(display_, manager_, False, NoEventMask, &message);
    XFlush(display_);
  }

  static int on_event(ClientData data, XEvent* event) {
    auto* self = static_cast<X11Tray*>(data);
    if (event->xany.display != self->display_) return 0;
    const Window window = event->xany.window;
    if (window == self->root_ && event->type == ClientMessage) {
      const XClientMessageEvent& message = event->xclient;
      if (message.message_type == self->manager_atom_ && message.format == 32 &&
          static_cast<Atom>(message.data.l[1]) == self->selection_) {
        self->dock(static_cast<Window>(message.data.l[2]));
      }
      return 0;
    }
    if (self->manager_ != 0 && window == self->manager_ && event->type == DestroyNotify &&
        event->xdestroywindow.window == self->manager_) {
      self->manager_ = 0;  // the tray ended: the next one to start gets the icon
      return 1;
    }
    if (self->window_ == 0 || window != self->window_) return 0;
    self->on_window_event(*event);
    return 1;  // the icon's window is no window of Tk's
  }

  void on_window_event(const XEvent& event) {
    switch (event.type) {
      case Expose:
        if (event.xexpose.count == 0) draw();
        break;
      case ConfigureNotify:
        if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
          width_ = event.xconfigure.width;
          height_ = event.xconfigure.height;
          free_picture();
          XClearArea(display_, window_, 0, 0, 0, 0, True);
          keep_square();
        }
        break;
      case ReparentNotify:
        // A tray that ends hands its icons back to the root window (they are in its save-set),
        // where this one must not stand on the screen until the next tray takes it.
        if (event.xreparent.parent == root_) {
          XUnmapWindow(display_, window_);
          hide_tip();
        }
        break;
      case DestroyNotify:
        // Gone with a tray that did not hand it back: the next tray gets a new one.
        window_ = 0;
        free_picture();
        hide_tip();
        break;
      case EnterNotify:
        if (event.xcrossing.mode == NotifyNormal) start_tip(event.xcrossing);
        break;
      case MotionNotify:
        pointer_x_ = event.xmotion.x_root;
        pointer_y_ = event.xmotion.y_root;
        break;
      case LeaveNotify:
        hide_tip();
        break;
      case ButtonPress:
        hide_tip();
        on_press(event.xbutton);
        break;
      case ButtonRelease:
        on_release(event.xbutton);
        break;
      default:
        break;
    }
  }

  // The second press of a double click makes no second toggle (the window would only flash),
  // as on Windows.
  void on_press(const XButtonEvent& button) {
    if (button.button != Button1) return;
    left_pressed_ = true;
    second_of_double_ = last_left_press_ != 0 && button.time - last_left_press_ < kDoubleClickMs;
    last_left_press_ = second_of_double_ ? 0 : button.time;
  }

  void on_release(const XButtonEvent& button) {
    if (button.button == Button1 && std::exchange(left_pressed_, false) && !second_of_double_) {
      later(Pending::toggle_window);
    } else if (button.button == Button3) {
      menu_x_ = button.x_root;
      menu_y_ = button.y_root;
      later(Pending::post_menu);
    }
  }

  // The picture at the window's size: the icon scaled to fit, centred, drawn through its mask.
  void draw() {
    const int size = std::min(width_, height_);
    if (size <= 0 || icon_.argb.empty()) return;
    if (picture_ == 0) make_picture(size);
    if (picture_ == 0) return;
    const int x = (width_ - size) / 2;
    const int y = (height_ - size) / 2;
    XSetClipMask(display_, gc_, mask_);
    XSetClipOrigin(display_, gc_, x, y);
    XCopyArea(display_, picture_, window_, gc_, 0, 0, size, size, x, y);
  }

  void make_picture(int size) {
    const IconPixels pixels = scale_icon(icon_, size);
    Visual* visual = DefaultVisual(display_, screen_);
    const int depth = DefaultDepth(display_, screen_);
    XImage* image = XCreateImage(display_, visual, depth, ZPixmap, 0, nullptr, size, size, 32, 0);
    if (image == nullptr) return;
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
                                                 size));  // freed by XDestroyImage
    if (image->data == nullptr) {
      XDestroyImage(image);
      return;
    }
    const bool true_colour = visual->c_class == TrueColor || visual->c_class == DirectColor;
    const ColourField red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    // The mask in X's bitmap layout: rows of whole bytes, the lowest bit leftmost.
    const int row_bytes = (size + 7) / 8;
    std::string mask_bits(static_cast<std::size_t>(row_bytes) * size, '\0');
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t argb = pixels.at(x, y);
        unsigned long pixel = BlackPixel(display_, screen_);  // the shape alone on other visuals
        if (true_colour) {
          pixel = red.of(argb >> 16 & 0xFF) | green.of(argb >> 8 & 0xFF) | blue.of(argb & 0xFF);
        }
        XPutPixel(image, x, y, pixel);
        if ((argb >> 24) >= 128) mask_bits[y * row_bytes + x / 8] |= static_cast<char>(1 << x % 8);
      }
    }
    picture_ = XCreatePixmap(display_, root_, size, size, depth);
    XSetClipMask(display_, gc_, 0);  // the whole picture, whatever shape the icon had before
    XPutImage(display_, picture_, gc_, image, 0, 0, 0, 0, size, size);
    XDestroyImage(image);
    mask_ = XCreateBitmapFromData(display_, root_, mask_bits.data(), size, size);
  }

  void free_picture() {
    if (picture_ != 0) XFreePixmap(display_, picture_);
    if (mask_ != 0) XFreePixmap(display_, mask_);
    picture_ = mask_ = 0;
  }

  void start_tip(const XCrossingEvent& crossing) {
    pointer_x_ = crossing.x_root;
    pointer_y_ = crossing.y_root;
    if (tip_timer_ != nullptr) Tcl_DeleteTimerHandler(tip_timer_);
    tip_timer_ = Tcl_CreateTimerHandler(kTipDelayMs, &X11Tray::show_tip, this);
  }

  static void show_tip(ClientData data) {
    auto* self = static_cast<X11Tray*>(data);
    self->tip_timer_ = nullptr;
    tk::Interp::run_event_handler(self->interp_.raw(), [self] {
      self->interp_.call(
          {"::tessarin::tray::show_tip", self->tooltip_, self->pointer_x_, self->pointer_y_});
    });
  }

  void hide_tip() {
    if (tip_timer_ != nullptr) Tcl_DeleteTimerHandler(tip_timer_);
    tip_timer_ = nullptr;
    tk::Interp::run_event_handler(interp_.raw(),
                                  [this] { interp_.call({"::tessarin::tray::hide_tip"}); });
  }

  // The menu's entries: ::tessarin::tray::pick show|settings|quit.
  static int on_pick(ClientData data, Tcl_Interp* /*interp*/, int objc, Tcl_Obj* const objv[]) {
    auto* self = static_cast<X11Tray*>(data);
    const std::string which = objc == 2 ? Tcl_GetString(objv[1]) : "";
    if (which == "show") self->later(Pending::show_window);
    if (which == "settings") self->later(Pending::open_settings);
    if (which == "quit") self->later(Pending::quit);
    return TCL_OK;
  }

  // What a click asks for runs once the event is handled, never inside Tk's event dispatch:
  // an action may end the tray itself (退出 destroys the window, and the tray with it).
  void later(Pending what) {
    if (pending_.empty()) Tcl_DoWhenIdle(&X11Tray::run_pending, this);
    pending_.push_back(what);
  }

  static void run_pending(ClientData data) {
    auto* self = static_cast<X11Tray*>(data);
    if (self->pending_.empty()) return;
    const Pending what = self->pending_.front();
    self->pending_.pop_front();
    if (!self->pending_.empty()) Tcl_DoWhenIdle(&X11Tray::run_pending, self);
    Tcl_Interp* interp = self->interp_.raw();
    if (what == Pending::post_menu) {
      tk::Interp::run_event_handler(interp, [self] {
        self->interp_.call({"tk_popup", kMenu, self->menu_x_, self->menu_y_});
      });
      return;
    }
    // A copy: the tray may be gone when the action returns.
    const std::function<void()> action = self->action_for(what);
    if (action) tk::Interp::run_event_handler(interp, action);
  }

  const std::function<void()>& action_for(Pending what) const {
    switch (what) {
      case Pending::toggle_window:
        return actions_.toggle_window;
      case Pending::show_window:
        return actions_.show_window;
      case Pending::open_settings:
        return actions_.open_settings;
      default:
        return actions_.quit;
    }
  }

  tk::Interp& interp_;
  std::string tooltip_;
  TrayActions actions_;
  Display* display_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  long root_mask_ = 0;
  Atom selection_ = 0;
  Atom opcode_ = 0;
  Atom manager_atom_ = 0;
  Atom xembed_info_ = 0;
  Atom orientation_ = 0;
  Window manager_ = 0;  // the tray's selection window; 0 while no tray runs
  Window window_ = 0;   // the icon's window; 0 until made, and after a tray destroyed it
  int width_ = 0;
  int height_ = 0;
  int requested_size_ = 0;
  GC gc_ = nullptr;
  IconPixels icon_;
  Pixmap picture_ = 0;  // the icon at the window's size, and its shape
  Pixmap mask_ = 0;
  Tcl_TimerToken tip_timer_ = nullptr;
  int pointer_x_ = 0;
  int pointer_y_ = 0;
  bool left_pressed_ = false;
  bool second_of_double_ = false;
  Time last_left_press_ = 0;
  int menu_x_ = 0;
  int menu_y_ = 0;
  std::deque<Pending> pending_;
};

}  // namespace

std::unique_ptr<Tray> make_tray(tk::Interp& interp, const std::string& tooltip,
                                TrayActions actions) {
  // XWayland's windows never reach a Wayland desktop's tray.
  if (wayland_session()) return nullptr;
  const Tk_Window main_window = Tk_MainWindow(interp.raw());
  if (main_window == nullptr) return nullptr;
  Display* display = Tk_Display(main_window);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(Tk_ScreenNumber(main_window));
  const Window manager =
      XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
  if (manager == 0) return nullptr;
  return std::make_unique<X11Tray>(interp, tooltip, std::move(actions), manager);
}

}  // namespace tessarin::platform
