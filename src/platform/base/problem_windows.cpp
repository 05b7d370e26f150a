// The kinds of the Win32 error codes the program meets (saving, opening, the hotkey).
#include <windows.h>

#include <string_view>

#include "platform/base/problem_system.h"

namespace tessarin::platform {

std::optional<Problem> system_problem(const std::error_code& error) {
  const std::string_view name = error.category().name();
  if (error.category() != std::system_category() && name != "windows") return std::nullopt;
  switch (static_cast<DWORD>(error.value())) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return Problem::not_found;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return Problem::access_denied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Problem::no_space;
    case ERROR_WRITE_PROTECT:
      return Problem::read_only;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Problem::exists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
      return Problem::busy;
    case ERROR_FILENAME_EXCED_RANGE:
      return Problem::name_too_long;
    case ERROR_DIRECTORY:
      return Problem::not_a_folder;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return Problem::out_of_memory;
    case ERROR_BAD_EXE_FORMAT:
      return Problem::not_a_program;
    case ERROR_HOTKEY_ALREADY_REGISTERED:
      return Problem::key_taken;
    default:
      return std::nullopt;
  }
}

}  // namespace tessarin::platform
