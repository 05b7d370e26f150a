# Cross-builds for 64-bit Windows with mingw-w64's posix-thread compilers (ICU needs std::mutex),
# against the static dependencies that scripts/build-windows-deps puts into a cache folder:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#     -DTESSARIN_WINDOWS_DEPS="$(scripts/build-windows-deps)"
# Programs and tests run under Wine through scripts/wine-run, so ctest works as on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESSARIN_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSARIN_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARIN_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARIN_MINGW_HOST}-windres)

# The toolchain file is read again for every try_compile; these carry the folder there.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSARIN_WINDOWS_DEPS)
if(NOT TESSARIN_WINDOWS_DEPS)
  set(TESSARIN_WINDOWS_DEPS "$ENV{TESSARIN_WINDOWS_DEPS}")
endif()
if(NOT TESSARIN_WINDOWS_DEPS OR NOT EXISTS "${TESSARIN_WINDOWS_DEPS}/.complete")
  message(FATAL_ERROR "TESSARIN_WINDOWS_DEPS must name a complete folder made by "
                      "scripts/build-windows-deps (given: '${TESSARIN_WINDOWS_DEPS}')")
endif()
set(TESSARIN_WINDOWS_DEPS "${TESSARIN_WINDOWS_DEPS}" CACHE PATH
    "Static Windows dependencies made by scripts/build-windows-deps")

# Libraries, headers and CMake packages come only from mingw-w64 and the dependency folder;
# build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSARIN_MINGW_HOST} "${TESSARIN_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the dependency folder's files (ICU, Tcl, Tk with their static links).
set(ENV{PKG_CONFIG_LIBDIR} "${TESSARIN_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained exe: the C and C++ runtimes and winpthread linked in, no DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")
