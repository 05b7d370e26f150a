// The look on Windows: Tk's own fonts, which the system already gives a CJK fallback.
#include "platform/display/look.h"

namespace tessarin::platform {

void apply_platform_look(tk::Interp& /*interp*/) {}

void show_program_icon(tk::Interp& /*interp*/) {}

}  // namespace tessarin::platform
