// The tray on Linux: not offered yet, so the window's close always ends the program there.
#include "platform/tray.h"

namespace tessarin::platform {

std::unique_ptr<Tray> make_tray(tk::Interp& /*interp*/, const std::string& /*tooltip*/,
                                TrayActions /*actions*/) {
  return nullptr;
}

}  // namespace tessarin::platform
