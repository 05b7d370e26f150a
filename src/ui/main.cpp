// Tessarin: one window, one list of things to start.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "launch/opener.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"
#include "ui/command_line.h"
#include "ui/dialog_transcript.h"
#include "ui/drop_support.h"
#include "ui/platform_look.h"
#include "ui/tk_dialogs.h"

int main(int argc, char** argv) {
  // Help, a wrong argument, or the move into the per-user data folder (--user-data).
  if (const auto exit_code = tessarin::apply_command_line(argc, argv)) return *exit_code;
  tessarin::tk::Interp::find_executable(argv[0]);
  try {
    tessarin::tk::Interp interp;
    tessarin::apply_platform_look(interp);
    const bool drop_available = tessarin::load_drop_library(interp);
    tessarin::TkDialogs tk_dialogs(interp);
    tessarin::Dialogs* dialogs = &tk_dialogs;
    // For automated tests: a transcript of every dialog, in the file this variable names.
    std::unique_ptr<tessarin::DialogTranscript> transcript;
    if (const char* file = std::getenv("TESSARIN_DIALOG_TRANSCRIPT"); file != nullptr && *file) {
      transcript = std::make_unique<tessarin::DialogTranscript>(tk_dialogs, file);
      dialogs = transcript.get();
    }
    const auto opener = tessarin::make_system_opener();
    tessarin::AppLauncher launcher(interp, *dialogs, *opener, drop_available);
    interp.main_loop();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessarin: %s\n", error.what());
    return 1;
  }
  return 0;
}
