#pragma once

#include "app/dialogs.h"
#include "tk/interp.h"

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
  std::vector<std::size_t> ask_programs(const std::string& title,
                                        const std::vector<ProgramChoice>& programs) override;
  std::vector<std::string> ask_open_files(const std::string& title,
                                          const std::vector<FileFilter>& filters) override;

 private:
  // Runs tk_getOpenFile (the event loop runs until it closes) and answers its result.
  tk::Obj open_file_dialog(const std::string& title, const std::vector<FileFilter>& filters,
                           bool multiple);
  std::string message_box(const std::string& title, const std::string& text, const char* icon,
                          const char* type);
  tk::Interp& interp_;
};

}  // namespace tessarin
