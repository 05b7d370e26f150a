/*
 * Stands between the code that opens dialogs and the Dialogs object that shows them. Each method
 * first passes a fixed kind and its texts to record, then forwards its own arguments unchanged to
 * shown_ and returns the answer as it came. Answers are not written down. The wrapped object is
 * held by reference, so it must outlive this one.
 */
#include "ui/dialog_transcript.h"

#include <fstream>

namespace tessarin {

namespace {

// Keeps a value inside its field: a line break or tab becomes two characters, a backslash and a
// letter, so neither can end the line or the field early.
std::string one_line(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\t') {
      line += "\\t";
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

// Written before the dialog opens, so a test can read it while the dialog waits for an answer.
void DialogTranscript::record(const char* kind, const std::string& title, const std::string& text) {
  // Opened anew for each dialog and closed on return, which flushes the line before the dialog
  // blocks. If opening fails, the stream ignores the write and the dialog still appears.
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  out << kind << '\t' << one_line(title) << '\t' << one_line(text) << '\n';
}

void DialogTranscript::show_info(const std::string& title, const std::string& text) {
  record("info", title, text);
  shown_.show_info(title, text);
}

void DialogTranscript::show_error(const std::string& title, const std::string& text) {
  record("error", title, text);
  shown_.show_error(title, text);
}

bool DialogTranscript::ask_yes_no(const std::string& title, const std::string& text) {
  record("yes_no", title, text);
  return shown_.ask_yes_no(title, text);
}

Answer DialogTranscript::ask_yes_no_cancel(const std::string& title, const std::string& text) {
  record("yes_no_cancel", title, text);
  return shown_.ask_yes_no_cancel(title, text);
}

std::optional<std::string> DialogTranscript::ask_string(const std::string& title,
                                                        const std::string& prompt,
                                                        const std::optional<std::string>& initial) {
  // The prompt fills the text field; the initial value is not recorded.
  record("string", title, prompt);
  return shown_.ask_string(title, prompt, initial);
}

std::optional<std::string> DialogTranscript::ask_open_file(const std::string& title,
                                                           const std::vector<FileFilter>& filters) {
  // The empty text keeps three fields on the line.
  record("open_file", title, "");
  return shown_.ask_open_file(title, filters);
}

std::vector<std::string> DialogTranscript::ask_open_files(const std::string& title,
                                                          const std::vector<FileFilter>& filters) {
  record("open_files", title, "");
  return shown_.ask_open_files(title, filters);
}

std::vector<std::size_t> DialogTranscript::ask_programs(
    const std::string& title, const std::vector<ProgramChoice>& programs) {
  record("programs", title, "");
  return shown_.ask_programs(title, programs);
}

}  // namespace tessarin
