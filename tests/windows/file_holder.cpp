// A helper of the Windows tests: holds a file open the way a virus scanner or the search indexer
// does for a moment after it was written (reading, without FILE_SHARE_DELETE), so that meanwhile
// the file can be neither replaced nor removed; with "alone", as a program that opens it without
// sharing does, so that meanwhile nobody else can even read it.
//   file_holder FILE MILLISECONDS READY [alone]
// Opens FILE, creates the file READY to say it holds it, waits MILLISECONDS and lets go.
// Answers 0, or 1 when FILE cannot be opened, 2 for wrong arguments.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && !(argc == 5 && std::wcscmp(argv[4], L"alone") == 0)) return 2;
  const DWORD sharing = argc == 5 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  const HANDLE ready = CreateFileW(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  CloseHandle(held);
  return 0;
}
