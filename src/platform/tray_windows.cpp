// placeholder: the Windows tray is not built yet; this file is replaced by the real one.
#include "platform/tray.h"

namespace tessarin::platform {

std::unique_ptr<Tray> make_tray(tk::Interp& /*interp*/, const std::string& /*tooltip*/,
                                TrayActions /*actions*/) {
  return nullptr;
}

}  // namespace tessarin::platform
