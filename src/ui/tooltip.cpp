// The tooltip: a borderless toplevel with one label, placed beside the pointer.
#include "ui/tooltip.h"
#include "tk/numbers.h"

#include <algorithm>
#include <utility>

namespace tessarin {

namespace {

// How long the pointer rests on a widget before its tip shows, in milliseconds.
constexpr int kRestTime = 600;

}  // namespace

Tooltip::Tooltip(tk::Interp& interp, const ScreenSizes& sizes, std::string window)
    : interp_(interp), sizes_(sizes), window_(std::move(window)) {
  interp_.create_command("::tessarin::tooltip_rest", [this](const auto& args) {
    _rest_on(args.empty() ? std::string() : args[0]);
    return std::string();
  });
  interp_.create_command("::tessarin::tooltip_show", [this](const auto&) {
    timer_.clear();
    _show();
    return std::string();
  });
  interp_.create_command("::tessarin::tooltip_hide", [this](const auto&) {
    hide();
    return std::string();
  });
}

Tooltip::~Tooltip() {
  if (!timer_.empty()) interp_.call({"after", "cancel", timer_});
}

void Tooltip::attach(const std::string& widget, std::function<std::string()> text) {
  texts_[widget] = std::move(text);
  interp_.call({"bind", widget, "<Enter>", "::tessarin::tooltip_rest %W"});
  interp_.call({"bind", widget, "<Motion>", "::tessarin::tooltip_rest %W"});
  interp_.call({"bind", widget, "<Leave>", "::tessarin::tooltip_hide"});
  interp_.call({"bind", widget, "<ButtonPress>", "::tessarin::tooltip_hide"});
}

void Tooltip::hide() {
  if (!timer_.empty()) {
    interp_.call({"after", "cancel", timer_});
    timer_.clear();
  }
  pending_widget_.clear();
  if (made_) interp_.call({"wm", "withdraw", window_});
}

// Each move of the pointer on the widget starts the wait again, while no tip is shown.
void Tooltip::_rest_on(const std::string& widget) {
  if (made_ && interp_.call({"winfo", "ismapped", window_}).str() == "1") return;
  if (!timer_.empty()) interp_.call({"after", "cancel", timer_});
  pending_widget_ = widget;
  timer_ = interp_.call({"after", kRestTime, "::tessarin::tooltip_show"}).str();
}

void Tooltip::_show() {
  const auto found = texts_.find(pending_widget_);
  if (found == texts_.end()) return;
  const std::string text = found->second();
  if (text.empty()) return;
  const std::string label = window_ + ".text";
  if (!made_) {
    interp_.call({"toplevel", window_, "-background", "#767676", "-borderwidth", 0});
    interp_.call({"wm", "withdraw", window_});
    interp_.call({"wm", "overrideredirect", window_, 1});
    interp_.call({"label", label, "-background", "#ffffe1", "-foreground", "#000000", "-justify",
                  "left", "-anchor", "w", "-padx", sizes_.px(4), "-pady", sizes_.px(2),
                  "-wraplength", sizes_.px(560)});
    interp_.call({"pack", label, "-padx", 1, "-pady", 1});
    made_ = true;
  }
  interp_.call({label, "configure", "-text", text});
  // The label asks for its size at once; the frame around it is one pixel on each side.
  const int width = tk::to_int(interp_.call({"winfo", "reqwidth", label}).str()) + 2;
  const int height = tk::to_int(interp_.call({"winfo", "reqheight", label}).str()) + 2;
  const int pointer_x = tk::to_int(interp_.call({"winfo", "pointerx", window_}).str());
  const int pointer_y = tk::to_int(interp_.call({"winfo", "pointery", window_}).str());
  const int screen_width = tk::to_int(interp_.call({"winfo", "screenwidth", window_}).str());
  const int screen_height = tk::to_int(interp_.call({"winfo", "screenheight", window_}).str());
  // Below and right of the pointer, clear of the cursor; above it where there is no room below.
  int x = std::clamp(pointer_x + sizes_.px(4), 0, std::max(0, screen_width - width));
  int y = pointer_y + sizes_.px(20);
  if (y + height > screen_height) y = std::max(0, pointer_y - sizes_.px(4) - height);
  interp_.call({"wm", "geometry", window_, "+" + std::to_string(x) + "+" + std::to_string(y)});
  interp_.call({"wm", "deiconify", window_});
  interp_.call({"raise", window_});
}

}  // namespace tessarin
