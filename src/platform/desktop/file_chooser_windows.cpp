// Windows has no desktop dialog to ask for: Tk's file dialog is the system's own.
#include "platform/desktop/file_chooser.h"

namespace tessarin::platform {

bool has_desktop_file_chooser() {
  return false;
}

FileChooserAnswer choose_files_on_desktop(const FileChooserRequest&) {
  return {};
}

std::string file_dialog_start_folder() {
  return {};
}

}  // namespace tessarin::platform
