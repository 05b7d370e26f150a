// Adding items through the file dialog or a typed web address, and editing the selected item.
#include "ui/app_launcher.h"
#include "ui/texts.h"

namespace tessarin {

void AppLauncher::add_file_item() {}
void AppLauncher::add_url_item() {}
void AppLauncher::edit_selected_item() {}

}  // namespace tessarin
