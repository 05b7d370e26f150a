// Files dropped onto the window on Windows: a WM_DROPFILES with a real drop handle, sent to the
// window the system would find under the pointer, through the program's Windows drop path.
#include <windows.h>
// windows.h first: the shell headers rely on its types.
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/base/wide_text_windows.h"
#include "platform/drop/drop_source_windows_for_tests.h"
#include "support/gui_fixture.h"

namespace tessarin::testing {
namespace {

class WindowsDropTest : public GuiTest {
 protected:
  // The centre of a widget on the screen.
  POINT centre_of(const std::string& widget) {
    const auto number = [&](const char* query) {
      return std::stoi(tcl({"winfo", query, widget}).str());
    };
    return {number("rootx") + number("width") / 2, number("rooty") + number("height") / 2};
  }

  // Posts a drop of paths at the list's centre, as the system delivers one, and lets the event
  // loop take it and go idle. Fails the test when no window there accepts files.
  void drop(const std::vector<std::string>& paths) {
    const POINT point = centre_of(app_->listbox);
    const HWND window = drop_window_at(point);
    ASSERT_NE(window, nullptr) << "no window at the list accepts files";
    ASSERT_TRUE(
        PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_handle(paths)), 0));
    tcl({"update"});
  }

  // The window a drop of files at the screen point goes to, found as the system finds it: the
  // window there, or the nearest of its ancestors that accepts files; null when none does.
  static HWND drop_window_at(POINT point) {
    for (HWND window = WindowFromPoint(point); window != nullptr; window = GetParent(window)) {
      if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return window;
    }
    return nullptr;
  }

  // A drop handle as the shell makes one: a DROPFILES header, then each path in UTF-16 with its
  // terminating NUL, then one more NUL. The window that receives it frees it (DragFinish).
  static HDROP drop_handle(const std::vector<std::string>& paths) {
    std::wstring list;
    for (const std::string& path : paths) {
      std::wstring wide;
      if (!platform::to_wide(path, wide)) throw std::runtime_error("not UTF-8: " + path);
      list += wide;
      list += L'\0';
    }
    list += L'\0';
    const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (memory == nullptr) throw std::runtime_error("GlobalAlloc failed");
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
  }

  std::vector<std::string> added_since(std::size_t first) {
    std::vector<std::string> added;
    for (std::size_t i = first; i < app_->items().size(); ++i) {
      const LaunchItem& item = app_->items()[i];
      added.push_back(item.name + "|" + item.type + "|" + item.path);
    }
    return added;
  }
};

TEST_F(WindowsDropTest, TheWholeWindowAcceptsFilesForTheList) {
  start(/*with_drops=*/true);
  EXPECT_EQ(app_->drop_hint_var.get(), "支持将快捷方式/程序/网址快捷方式直接拖入列表区");
  const HWND at_list = drop_window_at(centre_of(app_->listbox));
  ASSERT_NE(at_list, nullptr);
  // A drop a little beside the list, on a button or the details, is meant for it too.
  for (const char* widget : {".btn_frame", ".detail_box"}) {
    EXPECT_EQ(drop_window_at(centre_of(widget)), at_list) << widget;
  }
  for (const std::string& widget : {app_->add_file_button, app_->open_button}) {
    EXPECT_EQ(drop_window_at(centre_of(widget)), at_list) << widget;
  }
  // Without drop support nothing accepts files.
  app_.reset();
  drops_.reset();
  interp_.reset();
  start(/*with_drops=*/false);
  EXPECT_EQ(drop_window_at(centre_of(app_->listbox)), nullptr);
}

// Run as administrator, User Interface Privilege Isolation holds Explorer's drop messages back
// from the window unless it lets them through. Wine runs nothing elevated, so this shows that the
// window asks for each of them and that the system's call is found and agrees.
TEST_F(WindowsDropTest, TheWindowLetsDropMessagesThroughForARunAsAdministrator) {
  start(/*with_drops=*/false);
  std::vector<std::pair<HWND, UINT>> asked;
  const auto source = platform::make_drop_source(*interp_, [&asked](HWND window, UINT message) {
    asked.emplace_back(window, message);
    return true;
  });
  ASSERT_TRUE(source->accept_drops(app_->listbox, [](std::vector<std::string>) {}, {}));
  const HWND top =
      reinterpret_cast<HWND>(std::strtoull(tcl({"winfo", "id", "."}).str().c_str(), nullptr, 0));
  EXPECT_EQ(asked, (std::vector<std::pair<HWND, UINT>>{
                       {top, WM_DROPFILES}, {top, WM_COPYDATA}, {top, 0x0049}}));
  const platform::MessageFilter system = platform::system_message_filter();
  ASSERT_TRUE(system) << "ChangeWindowMessageFilterEx is not in user32.dll";
  for (const UINT message : platform::kDropMessages) EXPECT_TRUE(system(top, message)) << message;
}

// The system waits for the window to take the drop: the handler only notes the paths, and the
// summary opens once the event loop is idle.
TEST_F(WindowsDropTest, TheDropIsTakenBeforeItsSummaryOpens) {
  start(/*with_drops=*/true);
  write_bytes("prog.exe", "");
  const HWND window = drop_window_at(centre_of(app_->listbox));
  ASSERT_NE(window, nullptr);
  const std::string path = platform::path_to_utf8(dir_.path() / "prog.exe");
  EXPECT_EQ(SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_handle({path})), 0),
            0);
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(rows().empty());
  tcl({"update"});
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "拖入完成");
  EXPECT_EQ(names(), "prog");
}

struct DropCase {
  const char* what;
  std::vector<std::string> existing;  // paths already in the list ("$D" is the folder)
  std::vector<std::string> dropped;
  std::vector<std::string> added;  // "name|type|path" of the new items, in order
  const char* summary;
};

TEST_F(WindowsDropTest, PathsAreSortedIntoAddedDuplicateAndUnsupported) {
  // A path longer than MAX_PATH, which arrives whole.
  const std::string deep = "$D\\" + std::string(120, 'd') + "\\" + std::string(120, 'e');
  const std::vector<DropCase> cases = {
      {"one folder", {}, {"$D\\folder"}, {}, "忽略不支持/不存在 1 个"},
      {"one text file", {}, {"$D\\notes.txt"}, {}, "忽略不支持/不存在 1 个"},
      {"capital extension", {}, {"$D\\TOOL.EXE"}, {"TOOL|file|$D\\TOOL.EXE"}, "已添加 1 个项目"},
      {"internet shortcut",
       {},
       {"$D\\新闻.Url"},
       {"新闻|url_file|$D\\新闻.Url"},
       "已添加 1 个项目"},
      {"blanks and braces in the name",
       {},
       {"$D\\my app {1}.lnk"},
       {"my app {1}|file|$D\\my app {1}.lnk"},
       "已添加 1 个项目"},
      {"new, duplicate and text file",
       {"$D\\old.bat"},
       {"$D\\new.cmd", "$D\\old.bat", "$D\\notes.txt"},
       {"new|file|$D\\new.cmd"},
       "已添加 1 个项目，跳过重复 1 个，忽略不支持/不存在 1 个"},
      {"duplicate after trimming and in other letter case",
       {"  $D\\OLD.BAT"},
       {"$D\\old.bat"},
       {},
       "跳过重复 1 个"},
      // An item stored with '/' (as the file dialog's path once was) names the same file.
      {"duplicate of an item stored with slashes",
       {"$D/old.bat", "$D/TOOL.EXE"},
       {"$D\\old.bat", "$D\\tool.exe"},
       {},
       "跳过重复 2 个"},
      {"the same path twice",
       {},
       {"$D\\TOOL.EXE", "$D\\TOOL.EXE"},
       {"TOOL|file|$D\\TOOL.EXE"},
       "已添加 1 个项目，跳过重复 1 个"},
      {"several in drop order",
       {},
       {"$D\\new.cmd", "$D\\my app {1}.lnk", "$D\\TOOL.EXE"},
       {"new|file|$D\\new.cmd", "my app {1}|file|$D\\my app {1}.lnk", "TOOL|file|$D\\TOOL.EXE"},
       "已添加 3 个项目"},
      {"a path longer than MAX_PATH",
       {},
       {deep + "\\长.exe"},
       {"长|file|" + deep + "\\长.exe"},
       "已添加 1 个项目"},
      {"web addresses and missing files",
       {},
       {"https://example.com/a.exe", "$D\\missing.exe"},
       {},
       "忽略不支持/不存在 2 个"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder files;
    const std::string folder = platform::path_to_utf8(files.path());
    std::filesystem::create_directories(platform::path_from_utf8(in_folder(deep, folder)));
    std::filesystem::create_directory(files / "folder");
    for (const char* name :
         {"notes.txt", "TOOL.EXE", "新闻.Url", "my app {1}.lnk", "new.cmd", "old.bat"}) {
      write_bytes(files.path() / platform::path_from_utf8(name), "");
    }
    write_bytes(platform::path_from_utf8(in_folder(deep + "\\长.exe", folder)), "");
    std::vector<std::string> elements;
    for (const std::string& path : c.existing) {
      const nlohmann::json element = {
          {"name", "old"}, {"type", "file"}, {"path", in_folder(path, folder)}};
      elements.push_back(element.dump());
    }
    elements.push_back(R"({"name":"keep","type":"url","path":"https://keep.example"})");
    start_with(elements, true, /*with_drops=*/true);
    app_->select_row(0);
    dialogs_.shown.clear();
    const std::string before = read_bytes("shortcuts.json");

    std::vector<std::string> dropped;
    for (const std::string& path : c.dropped) dropped.push_back(in_folder(path, folder));
    drop(dropped);

    std::vector<std::string> expected;
    for (const std::string& item : c.added) expected.push_back(in_folder(item, folder));
    EXPECT_EQ(added_since(elements.size()), expected);
    if (c.added.empty()) {
      EXPECT_EQ(read_bytes("shortcuts.json"), before);  // not written
      EXPECT_EQ(selected(), 0);
    } else {
      EXPECT_EQ(ItemFile("shortcuts.json").load(nullptr), app_->items());
      EXPECT_EQ(selected(), static_cast<int>(app_->items().size()) - 1);
      EXPECT_EQ(rows().size(), app_->items().size());
    }
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, "info");
    EXPECT_EQ(dialogs_.shown[0].title, "拖入完成");
    EXPECT_EQ(dialogs_.shown[0].text, c.summary);
    app_.reset();
    drops_.reset();
    interp_.reset();
  }
}

// Tk's file dialog answers with '/' on Windows, a drop with '\\': the file is stored and shown
// in the system's form either way, and is one item whichever way it came first.
TEST_F(WindowsDropTest, AFileAddedThroughTheDialogAndByADropIsOneItem) {
  write_bytes(platform::path_from_utf8("目标 脚本.bat"), "");
  const std::string native =
      platform::path_to_utf8(dir_.path() / platform::path_from_utf8("目标 脚本.bat"));
  std::string tk_form = native;
  std::replace(tk_form.begin(), tk_form.end(), '\\', '/');
  ASSERT_NE(tk_form, native);
  for (const bool dialog_first : {true, false}) {
    SCOPED_TRACE(dialog_first ? "dialog first" : "drop first");
    start_with({}, true, /*with_drops=*/true);
    const auto add_through_dialog = [&] {
      dialogs_.files_answers = {{tk_form}};
      dialogs_.string_answers = {""};
      app_->launcher().add_file_item();
    };
    if (dialog_first) add_through_dialog();
    drop({native});
    if (!dialog_first) add_through_dialog();
    EXPECT_EQ(rows(), std::vector<std::string>{"[程] 目标 脚本"});
    EXPECT_EQ(ItemFile("shortcuts.json").load(nullptr), app_->items());
    ASSERT_EQ(app_->items().size(), 1u);
    EXPECT_EQ(app_->items()[0].path, native);
    EXPECT_EQ(detail()[2], native);
    EXPECT_EQ(dialogs_.shown.back().text, dialog_first ? "跳过重复 1 个" : "该项目已存在。");
    app_.reset();
    drops_.reset();
    interp_.reset();
    dialogs_ = FakeDialogs();
  }
}

TEST_F(WindowsDropTest, FailedWriteIsReportedBeforeTheSummaryAndTheItemStaysListed) {
  write_bytes("TOOL.EXE", "");
  start_with({}, true, /*with_drops=*/true);
  std::filesystem::permissions("shortcuts.json", std::filesystem::perms::owner_read);
  drop({platform::path_to_utf8(dir_.path() / "TOOL.EXE")});
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].title, "保存失败");
  EXPECT_EQ(dialogs_.shown[1].text, "已添加 1 个项目");
  EXPECT_EQ(rows(), std::vector<std::string>{"[程] TOOL"});
  EXPECT_EQ(read_bytes("shortcuts.json"), "[]");
}

}  // namespace
}  // namespace tessarin::testing
