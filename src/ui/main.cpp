// Tessarin: one window, one list of things to start. Runs the event loop until the window closes.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/drop_source.h"
#include "platform/look.h"
#include "platform/opener.h"
#include "platform/startup.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"
#include "ui/command_line.h"
#include "ui/dialog_transcript.h"
#include "ui/single_window.h"
#include "ui/tk_dialogs.h"

int tessarin::program_main(int argc, char** argv) {
  // Help, a wrong argument, or the move into the per-user data folder (--user-data).
  if (const auto exit_code = tessarin::apply_command_line(argc, argv)) return *exit_code;
  tessarin::prepare_script_libraries();
  tessarin::tk::Interp::find_executable(argv[0]);
  try {
    // Before anything in the folder is read or written: a copy already running here takes over.
    tessarin::FolderStart start = tessarin::claim_working_folder();
    if (!start.run) return start.exit_status;
    tessarin::tk::Interp interp;
    tessarin::forget_script_libraries();
    const tessarin::WindowHandOver hand_over(interp, start.claim.get());
    tessarin::apply_platform_look(interp);
    const auto drops = tessarin::make_drop_source(interp);
    tessarin::TkDialogs tk_dialogs(interp);
    tessarin::Dialogs* dialogs = &tk_dialogs;
    // For automated tests: a transcript of every dialog, in the file this variable names.
    std::unique_ptr<tessarin::DialogTranscript> transcript;
    if (const char* file = std::getenv("TESSARIN_DIALOG_TRANSCRIPT"); file != nullptr && *file) {
      transcript = std::make_unique<tessarin::DialogTranscript>(tk_dialogs, file);
      dialogs = transcript.get();
    }
    const auto opener = tessarin::make_system_opener();
    tessarin::AppLauncher window(interp, *dialogs, *opener, *drops);
    interp.main_loop();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessarin: %s\n", error.what());
    return 1;
  }
  return 0;
}
