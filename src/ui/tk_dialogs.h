// The program's dialogs drawn by Tk, and the desktop's own file dialog where it has one.
#pragma once

#include "app/dialogs.h"
#include "platform/desktop/file_chooser.h"
#include "tk/interp.h"
#include "tk/off_thread_calls.h"

namespace tessarin {

// The dialogs as Tk draws them, modal over the main window.
class TkDialogs : public Dialogs {
 public:
  explicit TkDialogs(tk::Interp& interp);

  void show_info(const std::string& title, const std::string& text) override;
  void show_error(const std::string& title, const std::string& text) override;
  bool ask_yes_no(const std::string& title, const std::string& text) override;
  Answer ask_yes_no_cancel(const std::string& title, const std::string& text) override;
  std::optional<std::string> ask_string(const std::string& title, const std::string& prompt,
                                        const std::optional<std::string>& initial) override;
  std::optional<std::string> ask_open_file(const std::string& title,
                                           const std::vector<FileFilter>& filters) override;
  std::vector<std::string> ask_open_files(const std::string& title,
                                          const std::vector<FileFilter>& filters) override;
  std::vector<std::size_t> ask_programs(const std::string& title,
                                        const std::vector<ProgramChoice>& programs) override;

 private:
  // Shows the desktop's file dialog where there is one that answers, else Tk's (the event loop
  // runs until it closes), opened in the user's home folder; the chosen paths, none on cancel.
  std::vector<std::string> choose_files(const std::string& title,
                                        const std::vector<FileFilter>& filters, bool multiple);
  platform::FileChooserAnswer ask_desktop_chooser(const platform::FileChooserRequest& request);
  std::string parent_window_id();
  std::string message_box(const std::string& title, const std::string& text, const char* icon,
                          const char* type);
  tk::Interp& interp_;
  // Whether Tk draws the message boxes itself (X11) rather than the system.
  bool drawn_by_tk_ = false;
  tk::OffThreadCalls calls_;             // the desktop's dialog waits on a thread of its own
  bool desktop_chooser_failed_ = false;  // it did not answer once: Tk's dialog from then on
};

}  // namespace tessarin
