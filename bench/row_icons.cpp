// The rows' icons of a list of 20 typical items (programs, desktop entries, documents, web
// addresses and internet shortcuts): from the window made (its rows in place, not yet drawn)
// until it is drawn and idle with every row shown having its icon, with the system's own lookup
// ("program"), against the same with no lookup, each row keeping its type's drawn icon
// ("generic"). Also the lookups alone (find and read at the rows' size), one after another on one
// thread with nothing shown ("lookups"). All use of the program's own classes is in this file and
// quiet_app.h.
//
//   bench_row_icons RUNS   (in a folder of its own, under an X display)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench_util.h"
#include "platform/icons/item_icon.h"
#include "quiet_app.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"
#include "ui/row_icons.h"

namespace {

// Items as a user's list has them; a path missing on this machine is an item whose target is
// gone, which is looked up all the same.
const std::vector<tessarin::LaunchItem> kItems = {
    {"终端", "file", "/usr/bin/xterm"},
    {"Python", "file", "/usr/bin/python3"},
    {"文件管理器", "file", "/usr/share/applications/pcmanfm.desktop"},
    {"Thunar", "file", "/usr/share/applications/thunar.desktop"},
    {"输入法", "file", "/usr/share/applications/org.fcitx.Fcitx5.desktop"},
    {"备份脚本", "file", "/usr/bin/gunzip"},
    {"许可", "file", "/usr/share/common-licenses/GPL-3"},
    {"主机名", "file", "/etc/hostname"},
    {"图标", "file", "/usr/share/icons/hicolor/index.theme"},
    {"周报", "file", "/usr/share/doc/bash/README"},
    {"设置", "file", "/etc/fstab"},
    {"项目主页", "url", "https://www.example.com/"},
    {"搜索", "url", "https://www.baidu.com/"},
    {"文档", "url", "https://docs.python.org/3/"},
    {"邮箱", "url", "https://mail.example.org/"},
    {"新闻", "url", "https://news.example.net/"},
    {"代码", "url", "https://github.com/"},
    {"日程", "url_file", "/home/user/日程.url"},
    {"周会", "url_file", "/home/user/周会.url"},
    {"wiki", "url_file", "/home/user/wiki.url"},
};

void write_items() {
  std::string text = "[";
  for (std::size_t at = 0; at < kItems.size(); ++at) {
    const tessarin::LaunchItem& item = kItems[at];
    text += std::string(at ? "," : "") + R"({"name":")" + item.name + R"(","type":")" + item.type +
            R"(","path":")" + item.path + R"("})";
  }
  std::ofstream("shortcuts.json", std::ios::binary) << text << "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_row_icons RUNS\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  tessarin::tk::Interp::find_executable(argv[0]);
  write_items();
  bench::NoDialogs dialogs;
  bench::NoOpener opener;
  bench::NoDrops drops;
  const tessarin::IconFinder generic = {
      [](const tessarin::LaunchItem&, int) { return tessarin::platform::IconSource{}; },
      [](const tessarin::platform::IconSource&, int) { return tessarin::platform::IconPicture{}; }};
  for (int run = 0; run < runs; ++run) {
    for (const auto& [variant, finder] :
         {std::pair{"program", tessarin::system_icon_finder()}, std::pair{"generic", generic}}) {
      // A window of its own each time: no photo kept from the last.
      tessarin::tk::Interp interp;
      tessarin::AppLauncher app(interp, dialogs, opener, drops, {}, finder);
      const long long began = bench::now_ns();
      do {
        interp.eval_fixed("update");
        if (app.icons_settled()) break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      } while (true);
      interp.eval_fixed("update idletasks");
      bench::print_sample("row_icons_ms", variant, bench::ms_since(began));
      app.wait_for_off_thread_calls();
    }
    const int size = tessarin::row_icon_size(1.0);
    const long long began = bench::now_ns();
    for (const tessarin::LaunchItem& item : kItems) {
      const tessarin::platform::IconSource source = tessarin::platform::find_item_icon(item, size);
      if (!source.key.empty()) static_cast<void>(tessarin::platform::read_item_icon(source, size));
    }
    bench::print_sample("row_icons_lookups_ms", "program", bench::ms_since(began));
  }
  return 0;
}
