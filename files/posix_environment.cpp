// The environment on POSIX: the bytes of the variable, UTF-8 by convention.
#include <cstdlib>

#include "files/environment.h"

namespace tvb {

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace tvb
