#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessarin {

enum class Answer { yes, no, cancel };

struct FileFilter {
  std::string label;
  std::string patterns;  // blank-separated, e.g. "*.exe *.lnk"
};

// The modal dialogs of the program, all over the main window.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual void show_info(const std::string& title, const std::string& text) = 0;
  virtual void show_error(const std::string& title, const std::string& text) = 0;
  virtual bool ask_yes_no(const std::string& title, const std::string& text) = 0;
  virtual Answer ask_yes_no_cancel(const std::string& title, const std::string& text) = 0;
  // No answer when cancelled, which differs from an empty answer.
  virtual std::optional<std::string> ask_string(const std::string& title, const std::string& prompt,
                                                const std::optional<std::string>& initial) = 0;
  // The first filter is in force when the dialog opens.
  virtual std::optional<std::string> ask_open_file(const std::string& title,
                                                   const std::vector<FileFilter>& filters) = 0;
  // As ask_open_file, where several files may be chosen at once; the files in the order the
  // dialog gives them, none when cancelled.
  virtual std::vector<std::string> ask_open_files(const std::string& title,
                                                  const std::vector<FileFilter>& filters) = 0;
};

}  // namespace tessarin
