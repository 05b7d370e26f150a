// Freed heap memory back to the system on Linux: glibc keeps freed blocks until asked.
#include <malloc.h>

#include "platform/process/memory.h"

namespace tessarin::platform {

void return_freed_memory() {
  malloc_trim(0);
}

}  // namespace tessarin::platform
