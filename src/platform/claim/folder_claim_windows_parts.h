// What the running copy shares with later starts on Windows, and the later start's side of it:
// bringing the running copy's window forward once the shared mapping names one.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace tessarin::platform::claim_detail {

// The longest identity the mapping holds ("<volume serial>-<file index>" in hexadecimal digits).
constexpr std::size_t kMaxIdentitySize = 64;

// What the running copy shares with later starts.
struct SharedState {
  volatile LONG64 window;  // the main window's HWND; 0 until the window was shown
  volatile LONG owner_process;
  LONG identity_size;
  char identity[kMaxIdentitySize];
};

// What a later start found when it looked at the shared mapping.
enum class Look { not_yet, brought_forward, other_folder };

// Looks at what the running copy shared: brings its window forward once it has one.
Look bring_forward(const SharedState& state, const std::string& identity);

}  // namespace tessarin::platform::claim_detail
