// Environment variables of the test process, set for one test and put back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/environment.h"

namespace tvb::testing {

// Sets variable `name` (UTF-8) to `value`, or unsets it for nullopt.
void SetVariable(std::string_view name, const std::optional<std::string>& value);

// A variable set while the object lives; then as it was before.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)), earlier_(EnvironmentVariable(name_)) {
    SetVariable(name_, value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { SetVariable(name_, earlier_); }

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

}  // namespace tvb::testing
