// Tk's own dialogs speak Chinese where Tk's catalogues leave its English: the file dialog's
// "does not exist".
#include <gtest/gtest.h>

#include "tk/interp.h"
#include "ui/tk_dialogs.h"

namespace tessarin {
namespace {

TEST(TkDialogTexts, TheFileDialogSaysInChineseThatAFileIsMissing) {
  tk::Interp interp;
  TkDialogs dialogs(interp);
  // The text as Tk's file dialog asks for it, under its namespace, in any locale.
  for (const char* locale : {"en_us", "zh_cn", "c"}) {
    interp.call({"::msgcat::mclocale", locale});
    EXPECT_EQ(interp
                  .call({"namespace", "eval", "::tk",
                         tk::Obj::list({"::msgcat::mc", "File \"%1$s\"  does not exist.",
                                        "/home/u/没有.txt"})})
                  .str(),
              "文件“/home/u/没有.txt”不存在。")
        << locale;
  }
}

}  // namespace
}  // namespace tessarin
