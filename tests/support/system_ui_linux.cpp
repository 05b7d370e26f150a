// The window on Linux as the tests see it: desktop entries and shell scripts join the file
// dialogs' common extensions; a pop-up menu is a Tk window of its own.
#include "support/system_ui.h"

namespace tessarin::testing {

const Filters kAddFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url *.desktop *.sh"},
    {"快捷方式", "*.lnk"},
    {"程序", "*.exe"},
    {"批处理", "*.bat *.cmd"},
    {"网址快捷方式", "*.url"},
    {"桌面程序", "*.desktop *.sh"},
    {"所有文件", "*.*"},
};
const Filters kReselectFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url *.desktop *.sh"},
    {"所有文件", "*.*"},
};

void add_press_key_command(tk::Interp& interp) {
  interp.eval_fixed(R"(
    namespace eval ::tessarin_test {
      proc press_key {widget key} { event generate $widget $key }
    }
  )");
}

bool shows_menu(tk::Interp& interp, const std::string& menu, const std::function<void()>& gesture) {
  gesture();
  const bool shown = interp.call({"winfo", "ismapped", menu}).str() == "1";
  if (shown) interp.call({menu, "unpost"});
  return shown;
}

}  // namespace tessarin::testing
