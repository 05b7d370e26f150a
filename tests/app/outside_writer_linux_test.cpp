// The window and a second writer of its list at once: the writer's read-modify-writes land
// while moves are made, and none of them is lost; every move refused for one says so.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/launcher.h"
#include "app/texts.h"
#include "storage/item_file.h"
#include "support/app_fakes.h"
#include "support/outside_writer.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

namespace fs = std::filesystem;
using namespace tessarin::platform;  // NOLINT: the file calls and limits under test

TEST(OutsideWriterTest, MovesBesideAWriterLoseNoneOfItsWritesAndEveryRefusalIsShown) {
  constexpr int kRounds = 200;
  const TempFolder folder;
  const fs::path file = folder / "shortcuts.json";
  write_bytes(file, format_item_file(
                        std::vector<LaunchItem>{{"A", "file", "/t/A"}, {"B", "file", "/t/B"}}));
  FakeDialogs dialogs;
  FakeOpener opener;
  FakeView view;
  Launcher launcher(dialogs, opener, view, folder.path());
  launcher.start();

  const OutsideWriter writer(file, kRounds);
  std::mt19937 random(4);
  while (!writer.done()) {
    view.select_row(0);
    launcher.move_selected_down();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
  }
  EXPECT_EQ(writer.missing(), std::set<std::string>{});
  int refusals = 0;
  for (const ShownDialog& shown : dialogs.shown) {
    EXPECT_EQ(shown.text, texts::kListChangedElsewhere);  // never a failure to save
    ++refusals;
  }
  EXPECT_GT(refusals, 0);
  EXPECT_FALSE(view.unsaved_shown);
}

}  // namespace
}  // namespace tessarin::testing
