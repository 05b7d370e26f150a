// A static, GUI-subsystem Tk program started the way tessarin.exe will be: it points Tcl at the
// script libraries beside the exe (lib/tcl8.6, lib/tk8.6, lib/tcl8), starts Tcl and Tk, removes
// TCL_LIBRARY again so that programs it starts do not inherit it, and writes what it found
// (encoding, library folders, fonts, its own resources) as UTF-8 "key=value" lines to the file
// named by its one argument. Shows a window for a moment; answers 0 once the report is written.
#include <tcl.h>
#include <tk.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wide_text_windows.h"

namespace {

struct Report {
  std::vector<std::pair<std::string, std::string>> lines;
  void add(std::string key, std::string value) { lines.emplace_back(std::move(key), value); }
};

// Runs a fixed script of this program's own; the result or the error text is the value.
std::string eval(Tcl_Interp* interp, const char* script) {
  const int code = Tcl_EvalEx(interp, script, -1, TCL_EVAL_GLOBAL);
  std::string result = Tcl_GetStringResult(interp);
  return code == TCL_OK ? result : "error: " + result;
}

void check_resources(const std::wstring& exe, Report& report) {
  report.add("icon_resource", FindResourceW(nullptr, L"TK", RT_GROUP_ICON) ? "yes" : "no");
  report.add("manifest_resource",
             FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST) ? "yes" : "no");
  report.add("cursor_resource", FindResourceW(nullptr, L"HAND2", RT_GROUP_CURSOR) ? "yes" : "no");
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  std::string version;
  if (size > 0) {
    std::vector<unsigned char> data(size);
    void* value = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoW(exe.c_str(), 0, size, data.data()) &&
        VerQueryValueW(data.data(), L"\\StringFileInfo\\080404b0\\ProductVersion", &value,
                       &length) &&
        length > 0) {
      version =
          tessarin::platform::to_utf8(std::wstring_view(static_cast<wchar_t*>(value), length - 1));
    }
  }
  report.add("product_version", version);
  report.add("dpi_aware", IsProcessDPIAware() ? "yes" : "no");
}

// Writes the report to the file at path, replacing it.
bool write_report(const wchar_t* path, const Report& report) {
  FILE* file = _wfopen(path, L"wb");
  if (!file) return false;
  for (const auto& [key, value] : report.lines) {
    std::fprintf(file, "%s=%s\n", key.c_str(), value.c_str());
  }
  return std::fclose(file) == 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) return 2;
  Report report;
  const std::wstring exe = tessarin::platform::module_path();
  const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\'));
  report.add("exe_folder", tessarin::platform::to_utf8(folder));

  // Before Tcl_FindExecutable, which loads the system encoding from the library's encoding/.
  const std::wstring library = folder + L"\\lib\\tcl8.6";
  _wputenv_s(L"TCL_LIBRARY", library.c_str());
  Tcl_FindExecutable(nullptr);
  Tcl_Interp* interp = Tcl_CreateInterp();
  const bool started = Tcl_Init(interp) == TCL_OK && Tk_Init(interp) == TCL_OK;
  report.add("started", started ? "yes" : "error: " + std::string(Tcl_GetStringResult(interp)));
  // Gone from Tcl's env array and the process's environment (the C runtime's and Win32's).
  Tcl_UnsetVar2(interp, "env", "TCL_LIBRARY", TCL_GLOBAL_ONLY);
  _wputenv_s(L"TCL_LIBRARY", L"");
  report.add("tcl_library_left",
             GetEnvironmentVariableW(L"TCL_LIBRARY", nullptr, 0) == 0 ? "no" : "yes");

  if (started) {
    report.add("info_library", eval(interp, "file nativename [info library]"));
    report.add("tk_library", eval(interp, "file nativename $tk_library"));
    report.add("encoding_system", eval(interp, "encoding system"));
    report.add("msgcat", eval(interp, "package require msgcat"));
    report.add("msgcat_locale", eval(interp, "msgcat::mclocale"));
    report.add("windowing_system", eval(interp, "tk windowingsystem"));
    report.add("ttk_theme", eval(interp, "ttk::style theme use"));
    report.add("default_font", eval(interp, "font actual TkDefaultFont -family"));
    report.add("label", eval(interp,
                             "pack [label .l -text \"\u4F60\u597D \u5217\u8868\"]; update; "
                             ".l cget -text"));
    report.add("tk_version", eval(interp, "package provide Tk"));
    eval(interp, "destroy .");
  }
  check_resources(exe, report);
  Tcl_DeleteInterp(interp);
  return write_report(argv[1], report) && started ? 0 : 1;
}
