// A helper of the Windows tests: keeps Wine's desktop open while it runs, as Explorer keeps the
// desktop of Windows. Wine ends its desktop process about two seconds after the last program with
// a window has ended, and a program that starts meanwhile cannot create its windows (Tk ends it
// at once), so a test that closes the program and starts it again would meet Wine's shutdown
// rather than the program.
//   desktop_holder READY
// Creates the file READY once it holds the desktop, then runs until it is ended. Answers 1 when
// it could not hold the desktop, 2 for wrong arguments.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 2) return 2;
  // A window that is never shown is enough; while the desktop of an earlier run is closing the
  // creation fails, and a moment later a new desktop takes it.
  HWND window = nullptr;
  for (int attempt = 0; window == nullptr && attempt < 100; ++attempt) {
    window = CreateWindowExW(0, L"STATIC", L"desktop holder", WS_POPUP, 0, 0, 1, 1, nullptr,
                             nullptr, instance, nullptr);
    if (window == nullptr) Sleep(100);
  }
  if (window == nullptr) return 1;
  const HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  // Messages sent to every window get their answer.
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
