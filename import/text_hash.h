// A hash for the short texts of the tables and results (codes, keys, names),
// worked out inline: eight bytes at a time, each step mixed by multiplying, the
// last bits folded down. The last eight bytes (or four, or three single ones for
// the shortest texts) are read whole even where they overlap bytes already
// mixed in: with the length mixed in too, the hash stays a function of the
// text, with no loop over single bytes. Its high bits are the best mixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tvb {

namespace text_hash {

inline std::uint64_t Load64(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline std::uint64_t Load32(const char* at) {
  std::uint32_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace text_hash

inline std::uint64_t TextHash(std::string_view text) {
  using text_hash::Load32;
  using text_hash::Load64;
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
  const char* at = text.data();
  const std::size_t size = text.size();
  std::uint64_t hash = size * kMix;
  std::uint64_t tail = 0;
  if (size >= 8) {
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      hash = (hash ^ Load64(at + i)) * kMix;
      hash ^= hash >> 29;
    }
    tail = Load64(at + size - 8);
  } else if (size >= 4) {
    tail = Load32(at) | Load32(at + size - 4) << 32;
  } else if (size > 0) {
    tail = std::uint64_t{static_cast<unsigned char>(at[0])} |
           std::uint64_t{static_cast<unsigned char>(at[size / 2])} << 8 |
           std::uint64_t{static_cast<unsigned char>(at[size - 1])} << 16;
  }
  hash = (hash ^ tail) * kMix;
  hash ^= hash >> 32;
  return hash * kMix;
}

}  // namespace tvb
