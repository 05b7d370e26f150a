// Tessarin: one window, one list of things to start. Runs the event loop until the window closes.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/texts.h"
#include "platform/base/paths.h"
#include "platform/base/status.h"
#include "platform/display/look.h"
#include "platform/drop/drop_source.h"
#include "platform/open/opener.h"
#include "platform/process/startup.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"
#include "ui/command_line.h"
#include "ui/dialog_transcript.h"
#include "ui/folder_claim_window.h"
#include "ui/layout_report.h"
#include "ui/start_failure.h"
#include "ui/start_trace.h"
#include "ui/summon_window.h"
#include "ui/tk_dialogs.h"

namespace {

// Says on standard error and in an error box why the start ends without a window: the error box
// gives the user's reason (in Chinese), standard error the words as they came. Answers the exit
// status, 1.
int start_failed(const char* what, const std::string& reason, const std::string& user_reason) {
  std::fprintf(stderr, "tessarin: %s\n", reason.c_str());
  tessarin::show_start_failure(what, user_reason);
  return 1;
}
int start_failed(const char* what, const std::string& reason) {
  return start_failed(what, reason, reason);
}

}  // namespace

int tessarin::program_main(int argc, char** argv) {
  tessarin::trace_start_step("main");
  // Help, a wrong argument, or the move into the per-user data folder (--user-data).
  if (const auto exit_code = tessarin::apply_command_line(argc, argv)) return *exit_code;
  if (const tessarin::platform::Status libraries = tessarin::platform::prepare_script_libraries();
      !libraries.ok())
    return start_failed(texts::kScriptLibrariesMissing, libraries.reason);
  tessarin::tk::Interp::find_executable(argv[0]);
  // Every interpreter is gone before a failure's box starts one of its own.
  std::optional<tessarin::tk::Interp> interp;
  // Both files are named relative to the working folder: one that no longer exists (removed while
  // a shell stood in it) can neither hold the list nor be told apart from another folder.
  std::error_code folder_error;
  static_cast<void>(std::filesystem::current_path(folder_error));
  if (folder_error) {
    std::fprintf(stderr, "tessarin: the current folder cannot be used: %s\n",
                 folder_error.message().c_str());
    tessarin::show_start_failure(
        texts::kWorkingFolderUnusable,
        texts::reason_text(tessarin::platform::problem_of(folder_error), folder_error.message()));
    return 1;
  }
  try {
    // Before anything in the folder is read or written: a copy already running here takes over.
    tessarin::FolderStart start = tessarin::claim_working_folder();
    tessarin::trace_start_step("folder claim");
    if (!start.run) {
      // The claim printed the reason already.
      if (start.exit_status != 0) tessarin::show_start_failure(start.failure, start.reason);
      return start.exit_status;
    }
    try {
      interp.emplace();
    } catch (const tessarin::tk::TclError& error) {
      return start_failed(texts::kGuiCannotStart, error.what(),
                          texts::tk_start_reason(error.what()));
    }
    tessarin::platform::forget_script_libraries();
    tessarin::trace_start_step("Tcl and Tk");
    const tessarin::WindowHandOver hand_over(*interp, start.claim.get());
    tessarin::platform::apply_platform_look(*interp);
    const auto drops = tessarin::platform::make_drop_source(*interp);
    tessarin::trace_start_step("look and drop library");
    tessarin::TkDialogs tk_dialogs(*interp);
    tessarin::Dialogs* dialogs = &tk_dialogs;
    // For automated tests: a transcript of every dialog, in the file this variable names.
    std::unique_ptr<tessarin::DialogTranscript> transcript;
    if (const char* file = std::getenv("TESSARIN_DIALOG_TRANSCRIPT"); file != nullptr && *file) {
      transcript = std::make_unique<tessarin::DialogTranscript>(tk_dialogs, file);
      dialogs = transcript.get();
    }
    // Kept to the end of the process: a call to the file manager that still waits when the window
    // closes finishes on its own thread.
    static tessarin::platform::Opener* const opener =
        tessarin::platform::make_system_opener().release();
    tessarin::AppLauncher window(*interp, *dialogs, *opener, *drops);
    // The global hotkey, the tray icon and 设置 (reads the options file beside the list).
    tessarin::SummonWindow summon(*interp, window, *dialogs);
    tessarin::tell_unguarded_start(*interp, *dialogs, start.unguarded_reason);
    // For automated tests: the widgets' places on the screen, in the file this variable names.
    std::unique_ptr<tessarin::LayoutReport> layout_report;
    if (const char* file = std::getenv("TESSARIN_LAYOUT_REPORT"); file != nullptr && *file) {
      layout_report = std::make_unique<tessarin::LayoutReport>(*interp, file);
    }
    tessarin::trace_start_step("event loop");
    interp->main_loop();
  } catch (const std::filesystem::filesystem_error& error) {
    interp.reset();
    return start_failed(
        texts::kWorkingFolderUnusable, error.what(),
        texts::folder_reason(tessarin::platform::path_to_utf8(error.path1()),
                             texts::reason_text(tessarin::platform::problem_of(error.code()),
                                                error.code().message())));
  } catch (const tessarin::tk::TclError& error) {
    interp.reset();
    return start_failed(texts::kStartError, error.what(), texts::tk_start_reason(error.what()));
  } catch (const std::exception& error) {
    interp.reset();
    return start_failed(texts::kStartError, error.what(),
                        texts::unexpected_start_reason(error.what()));
  }
  return 0;
}
