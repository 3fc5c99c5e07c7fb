// The process's environment, read the same way on every platform: names and
// values are UTF-8 (on Windows the wide-character environment, so that a value
// such as a folder name keeps every character).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvb {

// The value of environment variable `name`; nullopt when it is not set. A
// variable set to the empty text gives "".
std::optional<std::string> EnvironmentVariable(std::string_view name);

}  // namespace tvb
