// Memory the program has freed, handed back to the system.
#pragma once

namespace tessarin::platform {

// Returns free heap memory to the operating system where the allocator keeps it (after reading a
// large file, its parsed tree would otherwise stay resident for the life of the process).
void return_freed_memory();

}  // namespace tessarin::platform
