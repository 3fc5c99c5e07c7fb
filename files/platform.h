// What each platform file (posix_file_system.cpp, windows_file_system.cpp) gives
// the portable part of the file layer, beside RealFileSystem(). Not for use
// outside files/.
#pragma once

#include <cstdint>

namespace tvb::platform {

// The number of the running process, to tell apart the temporaries of runs.
std::uint64_t ProcessId();

}  // namespace tvb::platform
