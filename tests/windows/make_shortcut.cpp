// Writes a shell shortcut (.lnk) for the tests under Wine, as Explorer writes one:
//   make_shortcut.exe SHORTCUT TARGET [ICON_FILE ICON_INDEX]
// with an icon location of its own when ICON_FILE is given. Exits 1 when it cannot.
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 5) {
    std::fwprintf(stderr, L"usage: make_shortcut SHORTCUT TARGET [ICON_FILE ICON_INDEX]\n");
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  bool saved = false;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    bool set = SUCCEEDED(link->SetPath(argv[2]));
    if (argc == 5) set = set && SUCCEEDED(link->SetIconLocation(argv[3], _wtoi(argv[4])));
    IPersistFile* file = nullptr;
    if (set && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      saved = SUCCEEDED(file->Save(argv[1], TRUE));
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  if (!saved) std::fwprintf(stderr, L"make_shortcut: cannot write %ls\n", argv[1]);
  return saved ? 0 : 1;
}
