// Keyboard input as a user makes it on Windows, for the tests that press keys.
#pragma once

#include <windows.h>

#include <vector>

namespace tessarin::testing {

// Presses the virtual keys in order, then lets them go in the opposite order, through the
// system's input queue (SendInput); answers how many of those events the system took.
inline UINT press_keys(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace tessarin::testing
