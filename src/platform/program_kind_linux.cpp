// What an executable file on Linux is, from its first bytes and the shared MIME database.
#include "platform/program_kind_linux.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace tessarin {

namespace {

struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
struct Free {
  void operator()(char* p) const { free(p); }
};

bool ends_with_sh(std::string_view name) {
  constexpr std::string_view suffix = ".sh";
  return name.size() > suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size(),
                    [](char a, char b) { return g_ascii_tolower(a) == g_ascii_tolower(b); });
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
  const std::unique_ptr<char, GFree> type(g_content_type_guess(
      target_name.c_str(), reinterpret_cast<const guchar*>(data.data()), data.size(), nullptr));
  if (!type) return ProgramKind::none;
  // Exactly a shell script: a C shell script (a subtype) is no work for /bin/sh.
  if (g_content_type_equals(type.get(), "application/x-shellscript")) {
    return ProgramKind::shell_script;
  }
  // Scripts of other languages are kinds of "application/x-executable" in the database; plain
  // text is not, whatever its execute bit says.
  if (g_content_type_is_a(type.get(), "application/x-executable")) return ProgramKind::script;
  return ProgramKind::none;
}

}  // namespace tessarin
