#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessarin {

enum class Answer { yes, no, cancel };

struct FileFilter {
  std::string label;
  std::string patterns;  // blank-separated, e.g. "*.exe *.lnk"
};

// One entry of a list of programs to choose from.
struct ProgramChoice {
  std::string name;      // what finding by typing reads
  std::string group;     // the menu folder, shown after the name; empty for none
  bool in_list = false;  // already in the list: shown marked, and never chosen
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
  // Shows programs in the order given for several to be chosen at once, with finding by typing
  // as the list finds; the numbers of the chosen ones (never one in_list), in that order, none
  // when cancelled.
  virtual std::vector<std::size_t> ask_programs(const std::string& title,
                                                const std::vector<ProgramChoice>& programs) = 0;
};

}  // namespace tessarin
