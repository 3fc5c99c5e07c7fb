// What the portable part of the test support and its platform files
// (platform_posix.cpp, platform_windows.cpp) give each other.
#pragma once

#include <memory>

#include "tests/support/other_process.h"

namespace tvb::testing::platform {

// The role registered under `name`; nullptr when there is none.
Role FindRole(std::string_view name);

// The file at `path` opened in this process as `holder` (kAnotherProgram or
// kReader) would have it open; nullptr when the open fails. Closed when the
// last owner lets go.
std::shared_ptr<void> OpenAs(const Path& path, Holder holder);

// Whether this process can open `path` for writing as another program would.
bool OpensForWriting(const Path& path);

}  // namespace tvb::testing::platform
