// The 设置 dialog's recording on Windows, with real keyboard input: chords with Alt and with the
// Windows key are recorded as pressed, whatever NumLock says.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_input_windows.h"
#include "tk/interp.h"
#include "ui/settings_dialog.h"

namespace tessarin {
namespace {

using testing::press_keys;

TEST(SettingsDialogWindowsTest, RecordsChordsWithAltAndTheWindowsKeyFromRealKeys) {
  struct Case {
    std::vector<WORD> keys;
    std::string hotkey;
  };
  const std::vector<Case> cases = {
      {{VK_CONTROL, VK_MENU, 'K'}, "Ctrl+Alt+K"},          {{VK_MENU, 'Q'}, "Alt+Q"},
      {{VK_CONTROL, VK_MENU, VK_SPACE}, "Ctrl+Alt+Space"}, {{VK_LWIN, VK_F9}, "Win+F9"},
      {{VK_CONTROL, VK_SHIFT, VK_F9}, "Ctrl+Shift+F9"},
  };
  tk::Interp interp;
  std::vector<WORD> keys;
  interp.create_command("::press_keys", [&keys](const std::vector<std::string>&) {
    press_keys(keys);
    return std::string();
  });
  interp.eval_fixed("update");
  // Once the dialog holds the grab, recording starts; the keys go once the field has the
  // keyboard (the system gives it a moment after Tk asked), and OK is pressed once recording
  // ended. A focus or a chord that never comes ends the dialog with what was seen.
  interp.eval_fixed(R"(
    proc ::act {step tries} {
        set w .tessarin_settings
        if {[incr tries] > 1500} {
            set ::stuck "$step: focus [focus], shown $::tessarin::settings::shown"
            destroy $w
            return
        }
        switch -- $step {
            wait {
                if {[grab current .] eq $w} {
                    $w.hotkey.record invoke
                    focus -force $w.hotkey.value
                    set step focus
                }
            }
            focus {
                if {[focus] eq "$w.hotkey.value"} {
                    ::press_keys
                    set step recorded
                }
            }
            recorded {
                if {!$::tessarin::settings::recording} {
                    $w.buttons.ok invoke
                    return
                }
            }
        }
        after 20 [list ::act $step $tries]
    }
  )");
  for (const Case& c : cases) {
    keys = c.keys;
    interp.set_var("::stuck", "");
    interp.eval_fixed("after 20 {::act wait 0}");
    const auto choice = ask_settings(interp, {.hotkey = *parse_chord("Ctrl+F8")}, {});
    EXPECT_EQ(interp.get_var("::stuck").str(), "") << c.hotkey;
    ASSERT_TRUE(choice.has_value()) << c.hotkey;
    EXPECT_EQ(chord_text(choice->hotkey), c.hotkey);
  }
}

}  // namespace
}  // namespace tessarin
