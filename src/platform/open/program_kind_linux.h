// What an executable file on Linux is: a program the kernel starts, a shell script without "#!",
// another script, or a file that only carries an execute bit.
#pragma once

#include <string>

namespace tessarin::platform {

enum class ProgramKind {
  none,          // not a regular file with an execute bit, or content that is no program
  program,       // an ELF binary or a "#!" file: the kernel starts it
  shell_script,  // no "#!", but a ".sh" name or content the MIME database calls a shell script
  script,        // another script by the MIME database (Python, Perl...) without "#!"
};

// Reads the first bytes of the file at the absolute path. Only regular files with an execute
// bit count: a file system that marks every file executable makes no document a program.
ProgramKind program_kind(const std::string& path);

}  // namespace tessarin::platform
