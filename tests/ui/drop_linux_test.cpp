// Files dropped onto the list through tkdnd on X11: its drop binding replayed with the data as
// tkdnd delivers it (one Tcl list), and its X11 drag protocol.
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <utility>

#include "support/environment_value_linux.h"
#include "support/gui_fixture.h"

namespace tessarin::testing {
namespace {

using DropTest = GuiTest;

TEST_F(DropTest, ListIsADropTargetWhenTkdndLoads) {
  start(/*with_drops=*/true);
  EXPECT_EQ(app_->drop_hint_var.get(), "支持将快捷方式/程序/网址快捷方式直接拖入列表区");
  EXPECT_NE(tcl({"bind", app_->listbox, "<<Drop:DND_Files>>"}).str(), "");
  EXPECT_NE(tcl({"bind", app_->listbox, "<<DropTargetTypes>>"}).str(), "");
  // The action reported back to the drag source.
  EXPECT_EQ(drop(""), "copy");
}

// The drag source gets its answer before the summary opens: a source window that closes while
// the summary waits must not be answered late.
TEST_F(DropTest, TheDropIsAnsweredBeforeItsSummaryOpens) {
  start(/*with_drops=*/true);
  write_bytes("prog.exe", "");
  const std::string path = (dir_.path() / "prog.exe").string();
  EXPECT_EQ(drop_without_idle(tk::Obj::list({path}).str()), "copy");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(rows().empty());
  tcl({"update"});
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "拖入完成");
  EXPECT_EQ(names(), "prog");
}

TEST_F(DropTest, FailedRegistrationShowsTheFallbackHintAndNoBox) {
  // tkdnd loads, but its registering command is gone: registering fails.
  interp_ = std::make_unique<tk::Interp>();
  drops_ = platform::make_drop_source(*interp_);
  tcl({"rename", "::tkdnd::drop_target", ""});
  app_ = std::make_unique<AppLauncher>(*interp_, dialogs_, opener_, *drops_);
  tcl({"update"});  // the list becomes a drop target once the event loop is idle
  EXPECT_EQ(app_->drop_hint_var.get(), "支持拖入列表区（当前环境未启用拖拽库，仍可用“添加”按钮）");
  EXPECT_EQ(tcl({"bind", app_->listbox, "<<Drop:DND_Files>>"}).str(), "");
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(tcl({"winfo", "exists", app_->add_file_button}).str() == "1");
}

struct DropCase {
  const char* what;
  std::vector<std::string> existing;  // paths already in the list ("$D" is the folder)
  std::string data;
  std::vector<std::string> added;  // "name|type|path" of the new items, in order
  const char* summary;             // nullptr: no box
};

TEST_F(DropTest, PathsAreSortedIntoAddedDuplicateAndUnsupported) {
  const std::vector<DropCase> cases = {
      {"one folder", {}, "$D/folder", {}, "忽略不支持/不存在 1 个"},
      {"one text file", {}, "$D/notes.txt", {}, "忽略不支持/不存在 1 个"},
      {"capital extension", {}, "$D/TOOL.EXE", {"TOOL|file|$D/TOOL.EXE"}, "已添加 1 个项目"},
      {"internet shortcut", {}, "$D/新闻.Url", {"新闻|url_file|$D/新闻.Url"}, "已添加 1 个项目"},
      {"blanks in braces", {}, "{$D/my app.lnk}", {"my app|file|$D/my app.lnk"}, "已添加 1 个项目"},
      {"new, duplicate and text file",
       {"$D/old.bat"},
       "$D/new.cmd  $D/old.bat $D/notes.txt",
       {"new|file|$D/new.cmd"},
       "已添加 1 个项目，跳过重复 1 个，忽略不支持/不存在 1 个"},
      // Linux tells these files apart: letter case is part of a name.
      {"another file in other letter case",
       {"$D/Old.bat", "$D/OLD.BAT"},
       "$D/old.bat",
       {"old|file|$D/old.bat"},
       "已添加 1 个项目"},
      // The name is kept as the next start would read it back: trimmed.
      {"blanks around the file name",
       {},
       "{$D/ padded\u3000.lnk}",
       {"padded|file|$D/ padded\u3000.lnk"},
       "已添加 1 个项目"},
      {"the same path twice",
       {},
       "$D/TOOL.EXE $D/TOOL.EXE",
       {"TOOL|file|$D/TOOL.EXE"},
       "已添加 1 个项目，跳过重复 1 个"},
      {"several in drop order",
       {},
       "$D/new.cmd {$D/my app.lnk} $D/TOOL.EXE",
       {"new|file|$D/new.cmd", "my app|file|$D/my app.lnk", "TOOL|file|$D/TOOL.EXE"},
       "已添加 3 个项目"},
      // Blanks inside the stripped braces stay: no second trimming.
      {"quotes, braces and ideographic blanks around a path",
       {},
       "{\"$D/TOOL.EXE\"} \"\u3000{$D/new.cmd}\u3000\" {{ $D/old.bat}} {{}} \"\"",
       {"TOOL|file|$D/TOOL.EXE", "new|file|$D/new.cmd"},
       "已添加 2 个项目，忽略不支持/不存在 1 个"},
      {"web addresses and missing files",
       {},
       "https://example.com/a.exe HTTP://EXAMPLE.COM/b.lnk $D/missing.exe",
       {},
       "忽略不支持/不存在 3 个"},
      {"empty data", {}, "", {}, nullptr},
      {"blank data", {}, " \t\n\u3000 ", {}, nullptr},
      {"unmatched brace, missing file", {}, "{$D/missing.exe", {}, "忽略不支持/不存在 1 个"},
      {"unmatched brace, existing file",
       {},
       " {$D/my app.lnk ",
       {"my app|file|$D/my app.lnk"},
       "已添加 1 个项目"},
      {"unmatched brace that strips to nothing", {}, "{ {", {}, "忽略不支持/不存在 1 个"},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder files;
    const std::string folder = files.path().string();
    std::filesystem::create_directory(files / "folder");
    for (const char* name : {"notes.txt", "TOOL.EXE", "新闻.Url", "my app.lnk", "new.cmd",
                             "old.bat", " padded\u3000.lnk"}) {
      write_bytes(files / name, "");
    }
    std::vector<std::string> elements;
    for (const std::string& path : c.existing) {
      elements.push_back(R"({"name":"old","type":"file","path":")" + in_folder(path, folder) +
                         R"("})");
    }
    elements.push_back(R"({"name":"keep","type":"url","path":"https://keep.example"})");
    start_with(elements, true, /*with_drops=*/true);
    app_->select_row(0);
    dialogs_.shown.clear();
    const std::string before = read_bytes("shortcuts.json");

    drop(in_folder(c.data, folder));

    std::vector<std::string> added;
    for (std::size_t i = elements.size(); i < app_->items().size(); ++i) {
      const LaunchItem& item = app_->items()[i];
      added.push_back(item.name + "|" + item.type + "|" + item.path);
    }
    std::vector<std::string> expected;
    for (const std::string& item : c.added) expected.push_back(in_folder(item, folder));
    EXPECT_EQ(added, expected);
    if (c.added.empty()) {
      EXPECT_EQ(read_bytes("shortcuts.json"), before);  // not written
      EXPECT_EQ(selected(), 0);
    } else {
      EXPECT_EQ(ItemFile("shortcuts.json").load(nullptr), app_->items());
      EXPECT_EQ(selected(), static_cast<int>(app_->items().size()) - 1);
      EXPECT_EQ(rows().size(), app_->items().size());
    }
    if (c.summary == nullptr) {
      EXPECT_TRUE(dialogs_.shown.empty());
    } else {
      ASSERT_EQ(dialogs_.shown.size(), 1u);
      EXPECT_EQ(dialogs_.shown[0].kind, "info");
      EXPECT_EQ(dialogs_.shown[0].title, "拖入完成");
      EXPECT_EQ(dialogs_.shown[0].text, c.summary);
    }
    app_.reset();
    interp_.reset();
  }
}

TEST_F(DropTest, PathsListedAsTkdndListsThemArriveWhole) {
  start(/*with_drops=*/true);
  const std::vector<std::string> names = {"带 空格/程序 {1}.exe", "a\"quoted\" [x] $y.lnk",
                                          "}odd{ .bat", "tab\there.url"};
  std::vector<tk::Obj> paths;
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    const auto path = dir_.path() / std::filesystem::path(std::u8string(name.begin(), name.end()));
    std::filesystem::create_directories(path.parent_path());
    write_bytes(path, "");
    expected.push_back(platform::path_to_utf8(path));
    paths.emplace_back(expected.back());
  }
  drop(tk::Obj::list(paths).str());
  std::vector<std::string> added;
  for (const LaunchItem& item : app_->items()) added.push_back(item.path);
  EXPECT_EQ(added, expected);
  EXPECT_EQ(app_->items().at(0).name, "程序 {1}");
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "已添加 4 个项目");
}

// GTK 3 drag sources keep their drag icon under the pointer, so the window the X server finds
// there is the icon. The drag still goes to the list, found by its own geometry, and so does a
// position anywhere else on the window.
TEST_F(DropTest, DragPositionsOnTheWindowReachTheListWhateverLiesOnTop) {
  start(/*with_drops=*/true);
  tcl({"update"});
  const auto root_of = [&](const std::string& widget, const char* axis) {
    return std::stoi(tcl({"winfo", std::string("root") + axis, widget}).str());
  };
  const auto size_of = [&](const std::string& widget, const char* dimension) {
    return std::stoi(tcl({"winfo", dimension, widget}).str());
  };
  const int list_x = root_of(app_->listbox, "x") + size_of(app_->listbox, "width") / 2;
  const int list_y = root_of(app_->listbox, "y") + size_of(app_->listbox, "height") / 2;
  // A drag icon: a window without decoration right under the pointer, above the list.
  tcl({"toplevel", ".drag_icon", "-background", "red"});
  tcl({"wm", "overrideredirect", ".drag_icon", 1});
  tcl({"wm", "geometry", ".drag_icon",
       "40x40+" + std::to_string(list_x - 20) + "+" + std::to_string(list_y - 20)});
  tcl({"update"});
  ASSERT_EQ(tcl({"winfo", "containing", list_x, list_y}).str(), ".drag_icon");

  struct Case {
    const char* what;
    int x;
    int y;
  };
  const std::vector<Case> cases = {
      {"under the drag icon", list_x, list_y},
      {"on the list's corner", root_of(app_->listbox, "x"), root_of(app_->listbox, "y")},
      {"on a button", root_of(app_->add_file_button, "x") + 3,
       root_of(app_->add_file_button, "y") + 3},
      {"on the window's edge", root_of(".", "x"), root_of(".", "y")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tcl({"::tkdnd::xdnd::_HandleXdndEnter", ".", "0x123", tk::Obj::list({"text/uri-list"})});
    EXPECT_EQ(tcl({"::tkdnd::xdnd::_HandleXdndPosition", ".", c.x, c.y}).str(), "copy");
    EXPECT_EQ(tcl({"set", "::tkdnd::xdnd::_drop_target"}).str(), app_->listbox);
    tcl({"::tkdnd::xdnd::_HandleXdndLeave"});
  }
}

// A drag of files over the window tints the list until it leaves or drops; a drag of other data
// (which the list would not take) does not, and the keyboard stays where it was.
TEST_F(DropTest, TheListIsTintedWhileADragOfFilesIsOverTheWindow) {
  start(/*with_drops=*/true);
  tcl({"update"});
  const std::string background = app_->list_background();
  ASSERT_NE(background, kDropOverBackground);
  const int x = std::stoi(tcl({"winfo", "rootx", app_->listbox}).str()) + 5;
  const int y = std::stoi(tcl({"winfo", "rooty", app_->listbox}).str()) + 5;
  const auto shown = [&] { return app_->list_background(); };
  tcl({"focus", "-force", app_->add_file_button});
  const auto enter = [&](const char* type) {
    tcl({"::tkdnd::xdnd::_HandleXdndEnter", ".", "0x123", tk::Obj::list({type})});
    return tcl({"::tkdnd::xdnd::_HandleXdndPosition", ".", x, y}).str();
  };

  EXPECT_EQ(enter("text/uri-list"), "copy");
  EXPECT_EQ(shown(), kDropOverBackground);
  EXPECT_EQ(tcl({"::tkdnd::xdnd::_HandleXdndPosition", ".", x + 3, y + 3}).str(), "copy");
  EXPECT_EQ(shown(), kDropOverBackground);
  EXPECT_EQ(tcl({"focus"}).str(), app_->add_file_button);
  tcl({"::tkdnd::xdnd::_HandleXdndLeave"});
  EXPECT_EQ(shown(), background);

  // Dropped: the tint goes with the drop, and the next drag tints the list again.
  EXPECT_EQ(enter("text/uri-list"), "copy");
  EXPECT_EQ(drop(""), "copy");
  EXPECT_EQ(shown(), background);
  tcl({"::tkdnd::xdnd::_HandleXdndLeave"});
  EXPECT_EQ(enter("text/uri-list"), "copy");
  EXPECT_EQ(shown(), kDropOverBackground);
  tcl({"::tkdnd::xdnd::_HandleXdndLeave"});

  EXPECT_EQ(enter("text/plain;charset=utf-8"), "refuse_drop");
  EXPECT_EQ(shown(), background);
  tcl({"::tkdnd::xdnd::_HandleXdndLeave"});
  EXPECT_EQ(shown(), background);
}

// A desktop entry is named as it names itself in the user's language; programs and scripts
// are taken by what they are, documents are not, whatever their execute bit.
TEST_F(DropTest, LinuxProgramsAreTakenAndDesktopEntriesBringTheirName) {
  std::optional<EnvironmentValue> language(std::in_place, "LANGUAGE", "zh_CN");
  write_bytes("editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nName[zh_CN]= 编辑器 \nExec=true\n");
  write_bytes("run-me", "#!/bin/sh\nexit 0\n");
  write_bytes("letter.txt", "Dear reader,\n");
  chmod("run-me", 0755);
  chmod("letter.txt", 0755);
  start_with({}, true, /*with_drops=*/true);
  drop(tk::Obj::list({platform::path_to_utf8(dir_.path() / "editor.desktop"),
                      platform::path_to_utf8(dir_.path() / "run-me"),
                      platform::path_to_utf8(dir_.path() / "letter.txt")})
           .str());
  language.reset();
  const std::vector<LaunchItem> expected = {
      {"编辑器", "file", platform::path_to_utf8(dir_.path() / "editor.desktop")},
      {"run-me", "file", platform::path_to_utf8(dir_.path() / "run-me")},
  };
  EXPECT_EQ(app_->items(), expected);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "已添加 2 个项目，忽略不支持/不存在 1 个");
}

TEST_F(DropTest, FailedWriteIsReportedBeforeTheSummaryAndTheItemStaysListed) {
  write_bytes("TOOL.EXE", "");
  start_with({}, true, /*with_drops=*/true);
  chmod("shortcuts.json", 0444);
  drop((dir_ / "TOOL.EXE").string());
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].title, "保存失败");
  EXPECT_EQ(dialogs_.shown[1].text, "已添加 1 个项目");
  EXPECT_EQ(rows(), std::vector<std::string>{"[程] TOOL"});
  EXPECT_EQ(read_bytes("shortcuts.json"), "[]");
}

}  // namespace
}  // namespace tessarin::testing
