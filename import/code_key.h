// A key of a few codes (numbers that stand for texts of the solved timetable or
// of a result), and its hash: the checks and the comparison with an earlier
// result look slots up by such keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tvb {

template <std::size_t N>
using CodeKey = std::array<std::uint32_t, N>;

struct CodeKeyHash {
  template <std::size_t N>
  std::size_t operator()(const CodeKey<N>& key) const {
    std::uint64_t h = N;
    for (const std::uint32_t part : key) {
      h = (h ^ part) * 0x9E3779B97F4A7C15ULL;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

}  // namespace tvb
