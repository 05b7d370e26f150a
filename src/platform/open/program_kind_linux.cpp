// What an executable file on Linux is, from its first bytes and the shared MIME database.
#include "platform/open/program_kind_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdlib.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "model/launchable_files.h"
#include "platform/base/gio_linux.h"

namespace tessarin::platform {

namespace {

struct Free {
  void operator()(char* p) const { free(p); }
};

bool ends_with_sh(std::string_view name) {
  return file_ending(name) == FileEnding::shell_script;
}

}  // namespace

ProgramKind program_kind(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) {
    return ProgramKind::none;
  }
  // A program may be executable without being readable: then only the kernel can tell, and an
  // exec it refuses is reported with its reason.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ProgramKind::program;
  std::array<char, 4096> head{};
  ssize_t size = read(fd, head.data(), head.size());
  close(fd);
  if (size < 0) size = 0;

  const std::string_view data(head.data(), static_cast<std::size_t>(size));
  if (data.starts_with("\x7f"
                       "ELF") ||
      data.starts_with("#!"))
    return ProgramKind::program;

  // A link is what its target is: its name or the target's may say ".sh".
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  const std::unique_ptr<char, Free> resolved(realpath(path.c_str(), nullptr));
  const std::string target_name =
      resolved ? std::string(std::strrchr(resolved.get(), '/') + 1) : std::string(name);
  if (ends_with_sh(name) || ends_with_sh(target_name)) return ProgramKind::shell_script;
  // Without GIO the MIME database cannot be asked: the file counts as no program, since an
  // execute bit alone never makes one.
  const gio::Functions* g = gio::library().functions;
  if (g == nullptr) return ProgramKind::none;
  const gio::CharPtr type(g->content_type_guess(
      target_name.c_str(), reinterpret_cast<const guchar*>(data.data()), data.size(), nullptr));
  if (!type) return ProgramKind::none;
  // Exactly a shell script: a C shell script (a subtype) is no work for /bin/sh.
  if (g->content_type_equals(type.get(), "application/x-shellscript")) {
    return ProgramKind::shell_script;
  }
  // Scripts of other languages are kinds of "application/x-executable" in the database; plain
  // text is not, whatever its execute bit says.
  if (g->content_type_is_a(type.get(), "application/x-executable")) return ProgramKind::script;
  return ProgramKind::none;
}

}  // namespace tessarin::platform
