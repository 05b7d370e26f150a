// Numbers in Tk's answers (winfo, cget, tk scaling), read the one way the window code needs.
#pragma once

#include <charconv>
#include <string_view>

namespace tessarin::tk {

// The integer at the start of text; 0 when text does not start with one.
inline int to_int(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The number at the start of text; 0 when text does not start with one.
inline double to_double(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace tessarin::tk
