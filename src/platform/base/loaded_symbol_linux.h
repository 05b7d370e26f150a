// A function of a library loaded with dlopen, looked up by its name.
#pragma once

#include <dlfcn.h>

namespace tessarin::platform {

// Sets target to the function symbol of the library behind handle; false when there is none.
template <typename Function>
bool resolve(void* handle, const char* symbol, Function& target) {
  void* address = dlsym(handle, symbol);
  target = reinterpret_cast<Function>(address);
  return address != nullptr;
}

}  // namespace tessarin::platform
