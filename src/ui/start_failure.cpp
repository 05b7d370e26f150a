// The error box of a start that ends without a window.
#include "ui/start_failure.h"

#include "app/texts.h"
#include "platform/process/error_box.h"
#include "tk/interp.h"

namespace tessarin {

// Runs a Tk event loop of its own while the box waits.
void show_start_failure(const std::string& what, const std::string& reason) {
  const std::string text = texts::start_failed_message(what, reason);
  if (platform::show_error_box(texts::kStartFailedTitle, text)) return;
  try {
    tk::Interp interp;  // throws when Tk cannot start: then standard error stays the only report
    interp.call({"wm", "withdraw", "."});
    interp.call({"tk_messageBox", "-icon", "error", "-type", "ok", "-title",
                 texts::kStartFailedTitle, "-message", text});
  } catch (const tk::TclError&) {
  }
}

}  // namespace tessarin
