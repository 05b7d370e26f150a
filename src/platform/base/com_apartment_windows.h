// COM on the calling thread for the length of a call, for the shell's calls (Windows only).
#pragma once

#include <windows.h>
// windows.h first: the COM header relies on its types.
#include <objbase.h>

namespace tessarin::platform {

// The shell's calls need COM on the calling thread, as a single-threaded apartment. The launcher
// makes them on threads of their own as well as on the window's: each call enters the apartment
// for its duration (on a thread already in it, that only counts up and down again).
class ComApartment {
 public:
  ComApartment()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  // A thread already in another apartment keeps it: the call is still attempted.
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

}  // namespace tessarin::platform
