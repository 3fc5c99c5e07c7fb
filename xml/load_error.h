// Why a document did not load, and where: the reason in Spanish and the line and
// column (both from 1, the column counted in characters). Document::Load turns it
// into the error the user reads, naming the file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tvb::xml {

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

class LoadError : public std::runtime_error {
 public:
  LoadError(const std::string& reason, TextPosition at)
      : std::runtime_error(reason), position(at) {}
  TextPosition position;
};

}  // namespace tvb::xml
