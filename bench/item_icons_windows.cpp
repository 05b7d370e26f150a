// The cost of the items' icons on Windows: find and read at 16 px for twenty typical items
// (programs, shortcuts to them, documents, a batch file, web addresses, an internet shortcut),
// the first pass in a fresh process (cold: nothing of the shell loaded yet) and the passes after
// it (warm), in milliseconds. Prints the figures; asserts nothing.
//   bench_item_icons_windows.exe [PASSES]   (under Wine: wine bench_item_icons_windows.exe)
#include <windows.h>
// windows.h first: the shell and COM headers rely on its types.
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/com_apartment_windows.h"
#include "platform/base/wide_text_windows.h"
#include "platform/icons/item_icon.h"

namespace {

using tessarin::LaunchItem;

void write_shortcut(const std::filesystem::path& shortcut, const std::filesystem::path& target) {
  const tessarin::platform::ComApartment apartment;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return;
  }
  link->SetPath(target.c_str());
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    file->Save(shortcut.c_str(), TRUE);
    file->Release();
  }
  link->Release();
}

std::string utf8(const std::filesystem::path& path) {
  return tessarin::platform::to_utf8(path.wstring());
}

// Twenty items in folder: five programs of the system, a shortcut to each, four documents, a
// batch file, four web addresses and an internet shortcut.
std::vector<LaunchItem> typical_items(const std::filesystem::path& folder) {
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::filesystem::path system = std::filesystem::path(windows) / L"system32";
  std::vector<LaunchItem> items;
  for (const wchar_t* name :
       {L"notepad.exe", L"taskmgr.exe", L"cmd.exe", L"explorer.exe", L"write.exe"}) {
    const std::filesystem::path program = system / name;
    const std::filesystem::path shortcut = folder / (std::wstring(name) + L".lnk");
    write_shortcut(shortcut, program);
    items.push_back({"p", "file", utf8(program)});
    items.push_back({"s", "file", utf8(shortcut)});
  }
  for (const wchar_t* name : {L"notes.txt", L"page.html", L"data.ini", L"log.log", L"run.bat"}) {
    std::ofstream(folder / name) << "x\r\n";
    items.push_back({"d", "file", utf8(folder / name)});
  }
  for (const char* address : {"https://example.com/", "https://example.org/a",
                              "http://example.net/", "https://www.example.com/?q=1"}) {
    items.push_back({"w", "url", address});
  }
  std::ofstream(folder / "site.url") << "[InternetShortcut]\r\nURL=https://example.com/\r\n";
  items.push_back({"u", "url_file", utf8(folder / "site.url")});
  return items;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int passes = argc > 1 ? std::max(2, _wtoi(argv[1])) : 5;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("tessarin-icon-bench-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const std::vector<LaunchItem> items = typical_items(folder);
  // Each pass: the time to find all twenty, and to read all of them.
  std::vector<double> warm_find, warm_read;
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<tessarin::platform::IconSource> sources;
    const auto start = std::chrono::steady_clock::now();
    for (const LaunchItem& item : items)
      sources.push_back(tessarin::platform::find_item_icon(item, 16));
    const auto found = std::chrono::steady_clock::now();
    int read = 0;
    for (const auto& source : sources) {
      if (!tessarin::platform::read_item_icon(source, 16).empty()) ++read;
    }
    const auto end = std::chrono::steady_clock::now();
    const double find_ms = std::chrono::duration<double, std::milli>(found - start).count();
    const double read_ms = std::chrono::duration<double, std::milli>(end - found).count();
    if (pass == 0) {
      std::printf("cold: %zu items, %d pictures: find %.1f ms, read %.1f ms, together %.1f ms\n",
                  items.size(), read, find_ms, read_ms, find_ms + read_ms);
    } else {
      warm_find.push_back(find_ms);
      warm_read.push_back(read_ms);
    }
  }
  std::sort(warm_find.begin(), warm_find.end());
  std::sort(warm_read.begin(), warm_read.end());
  const std::size_t middle = warm_find.size() / 2;
  std::printf("warm: median of %zu passes: find %.1f ms, read %.1f ms\n", warm_find.size(),
              warm_find[middle], warm_read[middle]);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
