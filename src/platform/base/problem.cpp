// The kind of a system call's error: errno values through std::errc on every system, and the
// system's own codes where it has them.
#include "platform/base/problem_system.h"
#include "platform/base/status.h"

namespace tessarin::platform {

namespace {

Problem problem_of_condition(const std::error_condition& condition) {
  using std::errc;
  struct Entry {
    errc value;
    Problem problem;
  };
  static constexpr Entry kEntries[] = {
      {errc::no_such_file_or_directory, Problem::not_found},
      {errc::no_such_device_or_address, Problem::not_found},
      {errc::permission_denied, Problem::access_denied},
      {errc::operation_not_permitted, Problem::access_denied},
      {errc::no_space_on_device, Problem::no_space},
      {errc::file_too_large, Problem::no_space},
      {errc::read_only_file_system, Problem::read_only},
      {errc::file_exists, Problem::exists},
      {errc::device_or_resource_busy, Problem::busy},
      {errc::text_file_busy, Problem::busy},
      {errc::resource_unavailable_try_again, Problem::busy},
      {errc::filename_too_long, Problem::name_too_long},
      {errc::not_a_directory, Problem::not_a_folder},
      {errc::is_a_directory, Problem::is_a_folder},
      {errc::too_many_symbolic_link_levels, Problem::too_many_links},
      {errc::io_error, Problem::io_error},
      {errc::not_enough_memory, Problem::out_of_memory},
      {errc::executable_format_error, Problem::not_a_program},
  };
  for (const Entry& entry : kEntries) {
    if (condition == std::make_error_condition(entry.value)) return entry.problem;
  }
  return Problem::other;
}

}  // namespace

Problem problem_of(const std::error_code& error) {
  if (!error) return Problem::other;
  if (const std::optional<Problem> own = system_problem(error)) return *own;
  return problem_of_condition(error.default_error_condition());
}

}  // namespace tessarin::platform
