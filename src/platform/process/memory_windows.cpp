// Freed heap memory back to the system on Windows: the C runtime's heap releases its free pages.
#include <malloc.h>

#include "platform/process/memory.h"

namespace tessarin::platform {

void return_freed_memory() {
  _heapmin();
}

}  // namespace tessarin::platform
