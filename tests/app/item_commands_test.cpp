// The pop-up menu's item commands without a display: showing in the folder, copying the path,
// running as administrator, and what the menu offers for each item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fakes.h"
#include "app/launcher.h"
#include "app/texts.h"
#include "storage/item_file.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

// Drives a Launcher through fakes that stand in for its dialogs, opener and view, while its item
// list and settings are real files in a temporary folder. A test prepares the fakes' answers,
// selects a row, calls a command on launcher_ and then reads what the fakes recorded and, in some
// tests, what the item file holds. The fixture starts a launcher on this list before each test;
// tests that run a table of cases reset the fakes and start a new launcher for each case.
constexpr const char* kItems =
    R"([{"name":"A","type":"file","path":"/t/A.exe"},{"name":"W","type":"url","path":"https://w.example/"},)"
    R"({"name":"B","type":"file","path":"/t/b.txt"}])";
// Row numbers follow the order of kItems, so reordering that list means changing these too.
constexpr int kFileRow = 0;
constexpr int kWebRow = 1;

class ItemCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { start(kItems); }

  // Both files must be on disk before the launcher is built and started. A later call overwrites
  // them and replaces the launcher, which keeps using the same fake objects, so answers and hooks
  // set on them afterwards still take effect.
  void start(const std::string& item_file) {
    write_bytes(folder_ / "shortcuts.json", item_file);
    write_bytes(folder_ / "launcher_settings.json", R"({"single_click_launch": false})");
    launcher_ = std::make_unique<Launcher>(dialogs_, opener_, view_, folder_.path());
    launcher_->start();
  }

  // Each dialog shown as "kind title: text;".
  std::string dialogs() const {
    std::string shown;
    for (const ShownDialog& d : dialogs_.shown)
      shown += d.kind + " " + d.title + ": " + d.text + ";";
    return shown;
  }

  TempFolder folder_;
  FakeDialogs dialogs_;
  FakeOpener opener_;
  FakeView view_;
  // Declared last so that it is destroyed first, while the folder and the fakes it was given still
  // exist.
  std::unique_ptr<Launcher> launcher_;
};

using Command = void (Launcher::*)();
struct NamedCommand {
  const char* name;
  Command command;
};
const NamedCommand kCommands[] = {
    {"show in folder", &Launcher::show_selected_in_folder},
    {"copy path", &Launcher::copy_selected_path},
    {"run as administrator", &Launcher::run_selected_as_administrator},
};

TEST_F(ItemCommandsTest, WithNothingSelectedEachCommandAsksForASelectionAndDoesNothing) {
  // Lets the system run things as administrator, so that the missing selection is what stops that
  // command.
  opener_.administrator = true;
  for (const auto& [name, command] : kCommands) {
    SCOPED_TRACE(name);
    // Cleared for each command so that its one box is compared alone. The opener's and view's
    // records are kept, so the checks after the loop cover all three commands.
    dialogs_.shown.clear();
    view_.selection.reset();
    (launcher_.get()->*command)();
    EXPECT_EQ(dialogs(), std::string("info 提示: ") + texts::kSelectFirst + ";");
  }
  EXPECT_TRUE(opener_.opened.empty());
  EXPECT_TRUE(view_.copied.empty());
  const MenuOffers none = launcher_->menu_offers();
  EXPECT_FALSE(none.show_in_folder);
  EXPECT_FALSE(none.run_as_administrator);
}

TEST_F(ItemCommandsTest, AWebAddressIsCopiedButHasNoFolder) {
  view_.select_row(kWebRow);
  EXPECT_FALSE(launcher_->menu_offers().show_in_folder);
  launcher_->show_selected_in_folder();
  launcher_->copy_selected_path();
  EXPECT_TRUE(opener_.opened.empty());
  EXPECT_EQ(view_.copied, std::vector<std::string>{"https://w.example/"});
  EXPECT_EQ(dialogs(), "");
}

TEST_F(ItemCommandsTest, AFileIsShownInItsFolderAndItsPathCopied) {
  view_.select_row(kFileRow);
  EXPECT_TRUE(launcher_->menu_offers().show_in_folder);
  launcher_->show_selected_in_folder();
  launcher_->copy_selected_path();
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"folder:/t/A.exe"});
  EXPECT_EQ(view_.copied, std::vector<std::string>{"/t/A.exe"});
  EXPECT_EQ(dialogs(), "");
}

// Showing in the folder and running as administrator answer a missing target or a failure as
// opening does; a declined consent prompt shows nothing.
TEST_F(ItemCommandsTest, MissingFailedAndDeclinedTargetsAreAnsweredAsWhenOpening) {
  struct Case {
    const char* what;
    Command command;
    platform::Status answer;
    // Matters only in the rows that expect the question; the failed and declined rows never ask.
    bool yes;
    std::string dialogs;
    std::string names_after;
  };
  // Built in the format of dialogs(), so that kind, title and text are compared in one string.
  const std::string question = std::string("yes_no ") + texts::kMissingTitle + ": " +
                               texts::missing_target_question("/t/A.exe") + ";";
  const std::string error = std::string("error ") + texts::kErrorTitle + ": " +
                            texts::open_failed_message("/t/A.exe", "no way") + ";";
  const Case cases[] = {
      {"folder, missing, removed", &Launcher::show_selected_in_folder,
       platform::Status::missing(""), true, question, "W B "},
      {"folder, missing, kept", &Launcher::show_selected_in_folder, platform::Status::missing(""),
       false, question, "A W B "},
      {"folder, failed", &Launcher::show_selected_in_folder, platform::Status::failure("no way"),
       true, error, "A W B "},
      {"admin, missing, removed", &Launcher::run_selected_as_administrator,
       platform::Status::missing(""), true, question, "W B "},
      {"admin, failed", &Launcher::run_selected_as_administrator,
       platform::Status::failure("no way"), true, error, "A W B "},
      {"admin, declined", &Launcher::run_selected_as_administrator, platform::Status::cancelled(),
       true, "", "A W B "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_ = FakeDialogs();
    opener_ = FakeOpener();
    // Has to come after the fresh FakeOpener, which would otherwise discard it.
    opener_.administrator = true;
    start(kItems);
    opener_.answers["/t/A.exe"] = c.answer;
    dialogs_.yes_no_answers = {c.yes};
    view_.select_row(kFileRow);
    (launcher_.get()->*c.command)();
    // The attempt is recorded whatever the answer, so one entry shows that the command did reach
    // the opener and did not try twice.
    EXPECT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(dialogs(), c.dialogs);
    std::string names;
    // Read from disk rather than from the launcher, so a removal counts only once it is saved:
    // without A, the names left are "W B ".
    for (const LaunchItem& item : read_item_file(folder_ / "shortcuts.json").items) {
      names += item.name + " ";
    }
    EXPECT_EQ(names, c.names_after);
  }
}

TEST_F(ItemCommandsTest, RunAsAdministratorIsOfferedForProgramsBatchFilesAndShortcutsOnly) {
  struct Case {
    const char* type;
    const char* path;
    bool offered;
  };
  // Both type and extension count: TOOL.EXE is offered despite its capitals, but a web address
  // ending in .exe is not.
  const Case cases[] = {
      {"file", "C:/p/tool.exe", true},
      {"file", "C:/p/TOOL.EXE", true},
      {"file", "C:/p/run.bat", true},
      {"file", "C:/p/run.cmd", true},
      {"file", "C:/p/old.com", true},
      {"file", "C:/p/link.lnk", true},
      {"file", "C:/p/notes.txt", false},
      {"url_file", "C:/p/site.url", false},
      {"url", "https://x.example/a.exe", false},
  };
  for (const bool system_can : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (system_can ? "" : ", system cannot"));
      opener_ = FakeOpener();
      opener_.administrator = system_can;
      // The path goes into the JSON text unescaped, which is why the cases use '/' and no
      // backslashes.
      start(std::string(R"([{"name":"X","type":")") + c.type + R"(","path":")" + c.path + R"("}])");
      EXPECT_EQ(launcher_->menu_offers().run_as_administrator, system_can && c.offered);
      // Called even where the menu does not offer it, since the command itself must also refuse:
      // tool.exe gives "admin:C:/p/tool.exe" when the system can, and nothing when it cannot.
      launcher_->run_selected_as_administrator();
      const std::vector<std::string> expected =
          system_can && c.offered ? std::vector<std::string>{std::string("admin:") + c.path}
                                  : std::vector<std::string>{};
      EXPECT_EQ(opener_.opened, expected);
    }
  }
}

// While a dialog of the program waits, the keys of the item commands start nothing.
TEST_F(ItemCommandsTest, NothingStartsWhileADialogWaits) {
  opener_.administrator = true;
  view_.select_row(kFileRow);
  // Runs inside remove_selected_item, while its question is still open. A nested command that
  // showed a box of its own would add a second entry to shown.
  dialogs_.on_show = [&](const ShownDialog&) {
    for (const auto& [name, command] : kCommands) (launcher_.get()->*command)();
    launcher_->move_selected_down();
    launcher_->edit_selected_item();
  };
  launcher_->remove_selected_item();  // the question is answered no
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_TRUE(opener_.opened.empty());
  EXPECT_TRUE(view_.copied.empty());
  EXPECT_EQ(read_item_file(folder_ / "shortcuts.json").items, launcher_->items());
  // Had the nested move down taken effect, W would now be first.
  EXPECT_EQ(launcher_->items().front().name, "A");
}

}  // namespace
}  // namespace tessarin::testing
