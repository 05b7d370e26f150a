// The list and another writer of its file: a hand edit, a sync client, a second computer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "app/texts.h"
#include "storage/item_file.h"
#include "support/app_fakes.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

namespace fs = std::filesystem;

// The list as Tessarin writes it, and the same list changed by another writer.
const std::vector<LaunchItem> kOwnList = {
    {"A", "file", "/t/A"}, {"B", "file", "/t/B"}, {"C", "file", "/t/C"}};
const std::vector<LaunchItem> kAppended = {
    {"A", "file", "/t/A"}, {"B", "file", "/t/B"}, {"C", "file", "/t/C"}, {"D", "file", "/t/D"}};
// The same items in another order: the same size.
const std::vector<LaunchItem> kReordered = {
    {"C", "file", "/t/C"}, {"A", "file", "/t/A"}, {"B", "file", "/t/B"}};
const std::string kInvalid = "[\r\n  {\r\n    \"name\": \"A\",\r\n    \"type\": \"fi";

// Public: the tables' actions reach into it.
class OutsideChangeTest : public ::testing::Test {
 public:
  // A fresh window and answers on the list as Tessarin wrote it.
  void start() {
    dialogs_ = FakeDialogs{};
    view_ = FakeView{};
    write_bytes(file_, format_item_file(kOwnList));
    write_bytes(folder_ / "launcher_settings.json", R"({"single_click_launch": false})");
    launcher_ = std::make_unique<Launcher>(dialogs_, opener_, view_, folder_.path());
    launcher_->start();
    write_bytes(folder_ / "E.exe", "");
  }

  // What the event loop does when it goes idle after held work was scheduled.
  void run_idle() {
    while (view_.drops_scheduled > 0) {
      --view_.drops_scheduled;
      launcher_->process_pending_drops();
    }
  }

  std::vector<std::string> shown_rows() const { return view_.rows; }
  std::vector<std::string> file_names() const {
    std::vector<std::string> names;
    for (const LaunchItem& item : read_item_file(file_).items) names.push_back(item.name);
    return names;
  }

  TempFolder folder_;
  fs::path file_ = folder_ / "shortcuts.json";
  FakeDialogs dialogs_;
  FakeOpener opener_;
  FakeView view_;
  std::unique_ptr<Launcher> launcher_;
};

struct OutsideCase {
  const char* name;
  std::function<void(const fs::path& file)> change;
};

const OutsideCase kListChanges[] = {
    {"appended", [](const fs::path& file) { write_bytes(file, format_item_file(kAppended)); }},
    // The same size, written in place within the same step of the file system's clock (coarse
    // on many systems, two seconds on FAT): the stamp alone cannot tell.
    {"reordered",
     [](const fs::path& file) {
       const fs::file_time_type written = fs::last_write_time(file);
       write_bytes(file, format_item_file(kReordered));
       fs::last_write_time(file, written);
     }},
    {"replaced by rename",
     [](const fs::path& file) {
       const fs::path temporary = file.parent_path() / ".shortcuts.json.sync";
       write_bytes(temporary, format_item_file(kAppended));
       fs::rename(temporary, file);
     }},
};

struct Action {
  const char* name;
  std::function<void(OutsideChangeTest&, Launcher&, FakeDialogs&, FakeView&)> run;
  bool changes_list;  // idle changes nothing of the user's
};

// Each action starts with B (row 1) selected.
const Action kActions[] = {
    {"move", [](auto&, Launcher& l, auto&, auto&) { l.move_selected_down(); }, true},
    {"add",
     [](auto&, Launcher& l, FakeDialogs& d, auto&) {
       d.string_answers = {"e.example", "E"};
       l.add_url_item();
     },
     true},
    {"drop",
     [](OutsideChangeTest& t, Launcher& l, auto&, auto&) {
       l.on_files_dropped({(t.folder_ / "E.exe").string()});
       t.run_idle();
     },
     true},
    {"remove",
     [](auto&, Launcher& l, FakeDialogs& d, auto&) {
       d.yes_no_answers = {true};
       l.remove_selected_item();
     },
     true},
    {"idle", [](auto&, Launcher& l, auto&, auto&) { l.on_item_file_changed(); }, false},
};

// Every change of the list used to write the whole list from memory over whatever the file held
// by then: another writer's items were gone without a trace. Now the file is checked before each
// write; a changed one is shown instead and the user's action is not carried out.
TEST_F(OutsideChangeTest, AnotherWritersListIsShownAndNeverOverwritten) {
  for (const OutsideCase& change : kListChanges) {
    for (const Action& action : kActions) {
      SCOPED_TRACE(std::string(change.name) + " then " + action.name);
      start();
      view_.select_row(1);
      change.change(file_);
      const std::string outside = read_bytes(file_);
      action.run(*this, *launcher_, dialogs_, view_);

      EXPECT_EQ(read_bytes(file_), outside);
      EXPECT_EQ(launcher_->items(), read_item_file(file_).items);
      EXPECT_EQ(shown_rows(), file_names());
      // The selection stays on B, wherever the file put it.
      ASSERT_TRUE(view_.selection.has_value());
      EXPECT_EQ(view_.rows[static_cast<std::size_t>(*view_.selection)], "B");
      EXPECT_FALSE(view_.unsaved_shown);
      std::vector<std::string> notices;
      for (const ShownDialog& shown : dialogs_.shown) {
        if (shown.kind == "info") notices.push_back(shown.text);
      }
      if (action.changes_list) {
        EXPECT_EQ(notices, std::vector<std::string>{texts::kListChangedElsewhere});
      } else {
        EXPECT_TRUE(notices.empty());
      }
    }
  }
}

// A removed file is no change to follow (a sync client may remove it and write it again): the
// window keeps its list, idle writes nothing, and the next change writes the file anew.
TEST_F(OutsideChangeTest, ARemovedFileIsWrittenAnewByTheNextChange) {
  const std::vector<std::string> after[] = {
      {"A", "C", "B"}, {"A", "B", "C", "E"}, {"A", "B", "C", "E"}, {"A", "C"}, {}};
  for (std::size_t i = 0; i < std::size(kActions); ++i) {
    const Action& action = kActions[i];
    SCOPED_TRACE(action.name);
    start();
    view_.select_row(1);
    fs::remove(file_);
    action.run(*this, *launcher_, dialogs_, view_);
    if (action.changes_list) {
      EXPECT_EQ(file_names(), after[i]);
      EXPECT_EQ(shown_rows(), after[i]);
    } else {
      EXPECT_FALSE(fs::exists(file_));
      EXPECT_EQ(shown_rows(), (std::vector<std::string>{"A", "B", "C"}));
    }
    for (const ShownDialog& shown : dialogs_.shown) {
      EXPECT_NE(shown.text, texts::kListChangedElsewhere);
    }
  }
}

// A file that another writer left unreadable (half written, a typing error) is never written
// over while it stays so: the last good list stays on screen, marked as not saved, and the user
// is told why once. The first change of the user's that meets it is not carried out.
TEST_F(OutsideChangeTest, AnUnreadableFileStaysAsItIsAndTheListShowsUnsaved) {
  for (const Action& action : kActions) {
    SCOPED_TRACE(action.name);
    start();
    view_.select_row(1);
    write_bytes_written_earlier(file_, kInvalid);
    action.run(*this, *launcher_, dialogs_, view_);

    EXPECT_EQ(read_bytes(file_), kInvalid);
    EXPECT_EQ(shown_rows(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(launcher_->items(), kOwnList);
    EXPECT_TRUE(view_.unsaved_shown);
    std::vector<std::string> notices;
    for (const ShownDialog& shown : dialogs_.shown) {
      if (shown.kind == "info") notices.push_back(shown.text);
    }
    const std::string file = platform::path_to_utf8(file_);
    EXPECT_EQ(notices, std::vector<std::string>{texts::unreadable_outside_message(
                           file, texts::not_an_item_list_reason({JsonFault::Kind::syntax, 4}),
                           action.changes_list)});
    EXPECT_EQ(folder_.names().count("shortcuts.json.bak"), 0u);
  }
}

// Told once; a later change of the user's then keeps the unreadable file under a backup name
// before writing the list, as at start-up; a readable file that comes later is taken in.
TEST_F(OutsideChangeTest, AfterTheNoticeTheUnreadableFileIsKeptBeforeTheListIsWritten) {
  start();
  view_.select_row(1);
  write_bytes_written_earlier(file_, kInvalid);
  launcher_->on_item_file_changed();
  launcher_->on_item_file_changed();
  write_bytes_written_earlier(file_, kInvalid + "l");  // changed, still unreadable: said once
  launcher_->on_item_file_changed();
  ASSERT_EQ(dialogs_.shown.size(), 1u);

  launcher_->move_selected_down();
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), kInvalid + "l");
  EXPECT_EQ(file_names(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_FALSE(view_.unsaved_shown);
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_NE(dialogs_.shown[1].text.find("shortcuts.json.bak"), std::string::npos);

  // Unreadable again, then whole: the file's list is shown and the mark goes.
  write_bytes_written_earlier(file_, kInvalid);
  launcher_->on_item_file_changed();
  EXPECT_TRUE(view_.unsaved_shown);
  write_bytes(file_, format_item_file(kAppended));
  launcher_->on_item_file_changed();
  EXPECT_FALSE(view_.unsaved_shown);
  EXPECT_EQ(shown_rows(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(dialogs_.shown.size(), 3u);
}

// A slow writer pausing in the middle of its write: an idle window says nothing while the file
// was written less than a second ago or grew since the last look, and takes the whole file in
// when it comes; a file that stays unreadable once the writer is done is said at the watch's
// next look (it looks once more a second after each change).
TEST_F(OutsideChangeTest, AnIdleWindowWaitsForASlowWriter) {
  const std::string whole = format_item_file(kAppended);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> last_write;
    bool told_at_once;  // at the look right after the last write
  };
  const std::vector<Case> cases = {
      {"ends whole", [&](const fs::path& f) { write_bytes(f, whole); }, false},
      {"ends whole, with an old stamp",
       [&](const fs::path& f) { write_bytes_written_earlier(f, whole); }, false},
      {"stops half way, just now", [](const fs::path& f) { write_bytes(f, kInvalid); }, false},
      {"stops half way, grown since with an old stamp",
       [](const fs::path& f) { write_bytes_written_earlier(f, kInvalid); }, false},
      {"stops where it was, with an old stamp",
       [&](const fs::path& f) { write_bytes_written_earlier(f, whole.substr(0, 20)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    // The writer's first part, just written: the watch's look says nothing yet.
    write_bytes(file_, whole.substr(0, 20));
    launcher_->on_item_file_changed();
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_FALSE(view_.unsaved_shown);
    EXPECT_EQ(shown_rows(), (std::vector<std::string>{"A", "B", "C"}));
    c.last_write(file_);
    launcher_->on_item_file_changed();
    EXPECT_EQ(dialogs_.shown.size(), c.told_at_once ? 1u : 0u);
    EXPECT_EQ(view_.unsaved_shown, c.told_at_once);
    // The next look, the writer done and its stamp a second old.
    const bool whole_now = read_item_file(file_).state == ItemFileState::loaded;
    fs::last_write_time(file_, fs::last_write_time(file_) - std::chrono::seconds(2));
    launcher_->on_item_file_changed();
    EXPECT_EQ(dialogs_.shown.size(), whole_now ? 0u : 1u);
    EXPECT_EQ(view_.unsaved_shown, !whole_now);
    if (whole_now) EXPECT_EQ(shown_rows(), (std::vector<std::string>{"A", "B", "C", "D"}));
  }
}

// A change noticed while a command waits for the user is taken in once it ends; the command's
// own change is checked against the file first.
TEST_F(OutsideChangeTest, AChangeNoticedWhileADialogWaitsIsTakenInAfterIt) {
  start();
  view_.select_row(1);
  dialogs_.on_show = [&](const ShownDialog& shown) {
    if (shown.title != texts::kEditNameTitle) return;
    write_bytes(file_, format_item_file(kAppended));
    launcher_->on_item_file_changed();
    EXPECT_EQ(view_.rows.size(), 3u);
  };
  launcher_->edit_selected_item();  // cancelled at the name: writes nothing
  run_idle();
  EXPECT_EQ(shown_rows(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(dialogs_.shown.size(), 1u);

  dialogs_.on_show = [&](const ShownDialog& shown) {
    if (shown.title != texts::kEditNameTitle) return;
    write_bytes(file_, format_item_file(kReordered));
    launcher_->on_item_file_changed();
  };
  dialogs_.string_answers = {"B2"};
  dialogs_.yes_no_cancel_answers = {Answer::no};
  launcher_->edit_selected_item();
  run_idle();
  EXPECT_EQ(file_names(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(shown_rows(), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(dialogs_.shown.back().text, texts::kListChangedElsewhere);
}

// Tessarin's own saves, also many in a row within one clock step, are never taken for another
// writer's.
TEST_F(OutsideChangeTest, OwnSavesAreNoOutsideChange) {
  start();
  view_.select_row(0);
  for (int i = 0; i < 5; ++i) {
    launcher_->move_selected_down();
    launcher_->on_item_file_changed();
  }
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(file_names(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(shown_rows(), file_names());
}

}  // namespace
}  // namespace tessarin::testing
