// The web address inside an internet shortcut file (.url), for systems whose shell cannot open
// one by itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessarin::platform {

// The address of the URL= key (any letter case) of the [InternetShortcut] section (any letter
// case), read from the file's bytes with CR LF or LF line ends, as UTF-8. The section
// [InternetShortcut.W] that Windows adds for addresses outside ASCII (UTF-7) wins when it
// decodes; a value that is not UTF-8 is read in the Chinese ANSI code page (GBK). Nothing
// when there is no such key, the value cannot be decoded, or it is no address with a scheme.
std::optional<std::string> internet_shortcut_address(std::string_view content);

}  // namespace tessarin::platform
