// The entry point on Linux: the arguments already arrive in UTF-8.
#include "platform/process/startup.h"

int main(int argc, char** argv) {
  return tessarin::program_main(argc, argv);
}
