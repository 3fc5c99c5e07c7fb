// A field of a table read as a real number, for the tests: the field's text
// (plain decimal for a number field, "" for an empty one) read whole; nullopt
// when the text is no number.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>

#include "tables/table.h"

namespace tvb::testing {

inline std::optional<double> RealOf(const Table& table, std::size_t row, std::size_t field) {
  const std::string text = table.Text(row, field);
  if (text.empty()) return 0.0;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace tvb::testing
