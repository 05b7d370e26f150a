// The GUI tests' entry point: Tcl is found and started as the program starts it (on Windows from
// the script libraries laid out beside the test program), then every test runs.
#include <gtest/gtest.h>

#include "platform/process/startup.h"
#include "tk/interp.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tessarin::platform::prepare_script_libraries();
  tessarin::tk::Interp::find_executable(argv[0]);
  return RUN_ALL_TESTS();
}
