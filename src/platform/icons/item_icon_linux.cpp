// Item icons on Linux: a desktop entry's Icon, the theme's program or script icon, a document's
// content type icon, the default browser's icon for web addresses, each found in the user's icon
// theme; PNG files handed over as they are, SVG files drawn with librsvg.
#include "platform/icons/item_icon.h"

#include <sys/stat.h>

#include <charconv>
#include <string_view>

#include "model/launchable_files.h"
#include "platform/base/gio_linux.h"
#include "platform/icons/icon_files_linux.h"
#include "platform/icons/icon_theme_linux.h"
#include "platform/icons/svg_render_linux.h"
#include "platform/open/program_kind_linux.h"

namespace tessarin::platform {

namespace {

using icons::IconFile;
using Names = std::vector<std::string>;

constexpr std::size_t kPngLimit = 8 << 20;
constexpr std::size_t kHeadSize = 4096;

bool ends_with_folded(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text.remove_prefix(text.size() - ending.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
    if (c != ending[i]) return false;
  }
  return true;
}

// The themed icon names GIO gives a content type, most specific first.
Names content_type_names(const gio::Functions& g, const char* type) {
  Names names;
  const gio::IconFunctions* f = gio::icon_functions();
  if (f == nullptr || type == nullptr) return names;
  const gio::ObjectPtr<GIcon> icon(f->content_type_get_icon(type));
  if (!icon || !g.type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(icon.get()),
                                           f->themed_icon_get_type())) {
    return names;
  }
  const gchar* const* list = f->themed_icon_get_names(reinterpret_cast<GThemedIcon*>(icon.get()));
  for (; list != nullptr && *list != nullptr; ++list) names.emplace_back(*list);
  return names;
}

// A document's icon names from its content type, guessed from its name, and from its first bytes
// when the name leaves it open (read is false for a file that is not there).
Names document_names(const std::string& path, bool read) {
  const gio::Functions* g = gio::library().functions;
  if (g == nullptr) return {};
  gboolean uncertain = FALSE;
  gio::CharPtr type(g->content_type_guess(path.c_str(), nullptr, 0, &uncertain));
  if (uncertain && read) {
    if (const std::optional<std::string> head = icons::read_file_bytes(path, kHeadSize, false)) {
      type.reset(g->content_type_guess(path.c_str(), reinterpret_cast<const guchar*>(head->data()),
                                       head->size(), nullptr));
    }
  }
  return content_type_names(*g, type.get());
}

Names program_names() {
  return {"application-x-executable"};
}

Names script_names(const std::string& path, bool read) {
  Names names = {"text-x-script"};
  for (std::string& name : document_names(path, read)) names.push_back(std::move(name));
  return names;
}

Names folder_names() {
  Names names;
  if (const gio::Functions* g = gio::library().functions) {
    names = content_type_names(*g, "inode/directory");
  }
  names.emplace_back("folder");
  return names;
}

// The picture an Icon key names: an absolute path to a PNG or SVG file, or an icon name (a name
// given with its file ending, which entries often have, is looked up without it). XPM pictures
// are not read.
IconFile icon_from_value(std::string value, int size) {
  if (value.empty()) return {};
  if (value.front() == '/') {
    const bool scalable = ends_with_folded(value, ".svg") || ends_with_folded(value, ".svgz");
    if (!scalable && !ends_with_folded(value, ".png")) return {};
    if (scalable && !icons::svg_renderer_available()) return {};
    const std::optional<std::int64_t> stamp = icons::regular_file_stamp(value);
    if (!stamp) return {};
    return {value, scalable, *stamp};
  }
  for (const char* ending : {".png", ".svg", ".xpm"}) {
    if (ends_with_folded(value, ending)) value.resize(value.size() - 4);
  }
  return icons::find_icon({value}, size);
}

// The Icon key of the desktop entry at path, in the user's language; empty when it has none.
std::string desktop_entry_icon(const std::string& path) {
  const gio::Functions* g = gio::library().functions;
  if (g == nullptr) return {};
  const gio::KeyFilePtr keys(g->key_file_new());
  if (!g->key_file_load_from_file(keys.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) return {};
  const gio::CharPtr icon(g->key_file_get_locale_string(
      keys.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_ICON, nullptr, nullptr));
  return icon ? std::string(icon.get()) : std::string();
}

// The Icon key of the default application for address's scheme (for a web address, the default
// browser), or of the default browser when the scheme has no application.
std::string handler_icon(const std::string& address) {
  const gio::Functions* g = gio::library().functions;
  const gio::IconFunctions* f = gio::icon_functions();
  if (g == nullptr || f == nullptr) return {};
  const gio::CharPtr parsed(g->uri_parse_scheme(address.c_str()));
  std::string scheme = parsed ? parsed.get() : "https";
  if (scheme == "http") scheme = "https";
  for (const std::string& tried : {scheme, std::string("https")}) {
    const gio::ObjectPtr<GAppInfo> app(g->app_info_get_default_for_uri_scheme(tried.c_str()));
    if (!app || !g->type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(app.get()),
                                             g->desktop_app_info_get_type())) {
      continue;
    }
    const gio::CharPtr icon(f->desktop_app_info_get_string(
        reinterpret_cast<GDesktopAppInfo*>(app.get()), G_KEY_FILE_DESKTOP_KEY_ICON));
    if (icon) return icon.get();
  }
  return {};
}

// The key of file at size: a drawn picture differs by size, a PNG file does not, so the size goes
// into the key only for the first and every size shares one PNG's copy.
IconSource source_of(const IconFile& file, int size, bool missing) {
  IconSource source;
  source.target_missing = missing;
  if (!file.path.empty()) {
    source.key = file.scalable ? file.path + '\n' + std::to_string(size) : file.path;
    source.stamp = file.stamp;
  }
  return source;
}

bool starts_with_hash_bang(const std::string& path) {
  const std::optional<std::string> head = icons::read_file_bytes(path, 2, false);
  return head && *head == "#!";
}

// The icon of an item of type file: what the file is, or, when it is gone, what its name says.
IconSource file_icon(const std::string& path, int size) {
  struct stat st {};
  const bool present = stat(path.c_str(), &st) == 0;
  const FileEnding ending = file_ending(path);
  IconFile file;
  if (!present) {
    file = icons::find_icon(ending == FileEnding::desktop_entry  ? program_names()
                            : ending == FileEnding::shell_script ? script_names(path, false)
                                                                 : document_names(path, false),
                            size);
  } else if (S_ISDIR(st.st_mode)) {
    file = icons::find_icon(folder_names(), size);
  } else if (ending == FileEnding::desktop_entry) {
    file = icon_from_value(desktop_entry_icon(path), size);
  } else {
    switch (program_kind(path)) {
      case ProgramKind::program:
        file = icons::find_icon(
            starts_with_hash_bang(path) ? script_names(path, true) : program_names(), size);
        break;
      case ProgramKind::shell_script:
      case ProgramKind::script:
        file = icons::find_icon(script_names(path, true), size);
        break;
      case ProgramKind::none:
        file = icons::find_icon(document_names(path, true), size);
        break;
    }
  }
  return source_of(file, size, !present);
}

IconSource web_icon(const std::string& address, int size, bool missing) {
  return source_of(icon_from_value(handler_icon(address), size), size, missing);
}

// The file and whether it is drawn, from a key of find_item_icon.
std::pair<std::string, bool> file_of_key(const std::string& key) {
  const std::size_t line = key.rfind('\n');
  if (line == std::string::npos) return {key, false};
  int ignored = 0;
  const char* digits = key.data() + line + 1;
  const auto [end, error] = std::from_chars(digits, key.data() + key.size(), ignored);
  if (error != std::errc() || end != key.data() + key.size()) return {key, false};
  std::string path = key.substr(0, line);
  if (!ends_with_folded(path, ".svg") && !ends_with_folded(path, ".svgz")) return {key, false};
  return {std::move(path), true};
}

}  // namespace

IconSource find_item_icon(const LaunchItem& item, int size) {
  if (size < 1 || size > 1024 || item.path.empty()) return {};
  try {
    if (item.type == kTypeFile) return file_icon(item.path, size);
    if (item.type == kTypeUrl) return web_icon(item.path, size, false);
    if (item.type == kTypeUrlFile) {
      return web_icon("https:", size, !icons::regular_file_stamp(item.path));
    }
  } catch (...) {
    // Out of memory while building names or paths: the window shows the type's icon.
  }
  return {};
}

IconPicture read_item_icon(const IconSource& source, int size) {
  IconPicture picture;
  if (source.key.empty() || size < 1 || size > 1024) return picture;
  try {
    const auto [path, scalable] = file_of_key(source.key);
    if (scalable) {
      picture.argb = icons::render_svg(path, size);
    } else if (std::optional<std::string> bytes = icons::read_file_bytes(path, kPngLimit, true);
               bytes && bytes->starts_with("\x89PNG\r\n\x1a\n")) {
      picture.png = std::move(*bytes);
    }
    if (!picture.empty()) picture.size = size;
  } catch (...) {
    picture = {};
  }
  return picture;
}

}  // namespace tessarin::platform
