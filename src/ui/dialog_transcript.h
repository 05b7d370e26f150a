#pragma once

#include <string>
#include <vector>

#include "app/dialogs.h"

namespace tessarin {

// Shows every dialog through another Dialogs and also appends one line per dialog to a file:
// its kind, title and text, separated by tabs, with line breaks written as "\n". The end-to-end
// tests read it to check what the real dialogs said.
class DialogTranscript : public Dialogs {
 public:
  DialogTranscript(Dialogs& shown, std::string file) : shown_(shown), file_(std::move(file)) {}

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
  void record(const char* kind, const std::string& title, const std::string& text);
  Dialogs& shown_;
  std::string file_;
};

}  // namespace tessarin
