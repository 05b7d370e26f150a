// The look on X11: a CJK font family for Tk's named fonts.
#include "platform/display/look.h"

namespace tessarin::platform {

void apply_platform_look(tk::Interp& interp) {
  interp.eval_fixed(R"tcl(
    if {[tk windowingsystem] eq "x11"} {
        foreach family {"Noto Sans CJK SC" "Noto Sans CJK" "WenQuanYi Micro Hei"} {
            if {$family in [font families]} {
                foreach name {TkDefaultFont TkTextFont TkMenuFont TkHeadingFont TkCaptionFont
                              TkSmallCaptionFont TkIconFont TkTooltipFont} {
                    font configure $name -family $family -size 9
                }
                break
            }
        }
    }
  )tcl");
}

}  // namespace tessarin::platform
