// Item icons: finding and reading the pictures of 20 typical items (desktop entries, programs,
// scripts, documents, a folder, web addresses) at 24 px in the machine's own icon themes, the
// first time in the process (GIO and librsvg loaded, the themes read) and again after that. The
// only use of the program's own code is platform/icons/item_icon.h.
//
//   bench_item_icons WARM_RUNS
// Sets up a private XDG configuration in a new temporary folder: GTK's settings.ini naming
// Adwaita and a default browser whose Icon is web-browser; the system's data folders come after
// the private one. Prints one "item_icons_ms cold" sample and WARM_RUNS "item_icons_ms warm".
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "platform/icons/item_icon.h"

namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Find and read of every item; how many had a picture.
int find_and_read(const std::vector<tessarin::LaunchItem>& items) {
  int pictures = 0;
  for (const tessarin::LaunchItem& item : items) {
    const tessarin::platform::IconSource source = tessarin::platform::find_item_icon(item, 24);
    if (!source.key.empty() && !tessarin::platform::read_item_icon(source, 24).empty()) {
      ++pictures;
    }
  }
  return pictures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_item_icons WARM_RUNS\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  char pattern[] = "/tmp/tessarin-bench-icons-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  write_text(root / "config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Adwaita\n");
  write_text(root / "config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/https=bench-browser.desktop\n");
  write_text(root / "data/applications/bench-browser.desktop",
             "[Desktop Entry]\nType=Application\nName=Browser\nExec=true %u\nIcon=web-browser\n"
             "MimeType=x-scheme-handler/https;\n");
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_DATA_DIRS", ((root / "data").string() + ":/usr/local/share:/usr/share").c_str(), 1);
  unsetenv("XDG_CURRENT_DESKTOP");

  std::vector<tessarin::LaunchItem> items;
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator("/usr/share/applications")) {
    if (entry.path().extension() == ".desktop") entries.push_back(entry.path().string());
  }
  std::sort(entries.begin(), entries.end());
  for (std::size_t i = 0; i < entries.size() && i < 8; ++i) {
    items.push_back({"entry", "file", entries[i]});
  }
  write_text(root / "work/build.sh", "echo building\n");
  fs::permissions(root / "work/build.sh", fs::perms::owner_exec, fs::perm_options::add);
  write_text(root / "work/notes.txt", "notes\n");
  write_text(root / "work/report.pdf", "%PDF-1.4\n");
  write_text(root / "work/table.csv", "a,b\n");
  for (const char* program : {"/bin/sh", "/usr/bin/env"}) items.push_back({"p", "file", program});
  for (const char* file : {"build.sh", "notes.txt", "report.pdf", "table.csv"}) {
    items.push_back({"f", "file", (root / "work" / file).string()});
  }
  items.push_back({"folder", "file", (root / "work").string()});
  items.push_back({"gone", "file", (root / "work/gone.odt").string()});
  while (items.size() < 20) {
    items.push_back({"site", "url", "https://site" + std::to_string(items.size()) + ".example/"});
  }

  long long began = bench::now_ns();
  const int pictures = find_and_read(items);
  bench::print_sample("item_icons_ms", "cold", bench::ms_since(began));
  for (int run = 0; run < runs; ++run) {
    began = bench::now_ns();
    find_and_read(items);
    bench::print_sample("item_icons_ms", "warm", bench::ms_since(began));
  }
  std::fprintf(stderr, "bench_item_icons: %d of %zu items have a picture\n", pictures,
               items.size());
  fs::remove_all(root);
  return 0;
}
