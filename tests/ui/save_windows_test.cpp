// Saving the list on Windows while another program (a virus scanner, the search indexer) holds
// the item file open: a moment is waited out; longer, the user is told with the file's full path
// and the system's reason, and the window says the list is not saved until a save succeeds.
#include <windows.h>

#include "app/texts.h"
#include "platform/base/paths.h"
#include "storage/item_file.h"
#include "support/gui_fixture.h"
#include "windows/file_holder.h"

namespace tessarin::testing {
namespace {

class WindowsSaveTest : public GuiTest {
 protected:
  std::string frame_title() { return tcl({app_->list_frame, "cget", "-text"}).str(); }
};

TEST_F(WindowsSaveTest, AHeldItemFileIsSavedOnceLetGoOrReportedWithItsFullPath) {
  start_with_names("ABC", /*single_click=*/false);
  app_->select_row(0);
  const std::string old_bytes = read_bytes("shortcuts.json");
  TempFolder signals;
  {
    const FileHolder holder("shortcuts.json", 4000, signals / "long");
    app_->launcher().move_selected_down();
  }
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "保存失败");
  const std::string full = platform::path_to_utf8(std::filesystem::absolute("shortcuts.json"));
  // The sharing violation in the program's own words, whatever language the system speaks.
  EXPECT_EQ(dialogs_.shown[0].text,
            "无法保存项目列表：\n" + full + "\n\n原因：文件正被其他程序使用");
  EXPECT_EQ(names(), "BAC");
  EXPECT_EQ(read_bytes("shortcuts.json"), old_bytes);
  EXPECT_EQ(dir_.names(), (std::set<std::string>{"launcher_settings.json", "shortcuts.json"}));
  EXPECT_EQ(frame_title(), texts::kListFrameTitleUnsaved);

  // Held for a moment only: the next change is saved, the one before it included.
  {
    const FileHolder holder("shortcuts.json", 100, signals / "short");
    app_->launcher().move_selected_down();
  }
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(names(), "BCA");
  EXPECT_EQ(read_bytes("shortcuts.json"), format_item_file(app_->items()));
  EXPECT_EQ(frame_title(), texts::kListFrameTitle);
}

}  // namespace
}  // namespace tessarin::testing
