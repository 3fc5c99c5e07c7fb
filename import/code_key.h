// A key of a few codes (numbers that stand for texts of the solved timetable or
// of a result), its hash, and a map from such keys to numbers: the checks and
// the comparison with an earlier result look slots up by such keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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

// A map from keys of N codes to numbers, open-addressed in two flat arrays and
// sized once for the most keys it will hold (at most one per slot): no
// allocation per key, and one short probe per insertion. A number is never
// UINT32_MAX, which marks a free place.
template <std::size_t N>
class KeyMap {
 public:
  explicit KeyMap(std::size_t most) {
    std::size_t size = 16;
    while (size < most + most / 2) size *= 2;  // at most two thirds full
    keys_.resize(size);
    values_.assign(size, kFree);
    mask_ = size - 1;
  }
  // The number of `key`, given `value` where it had none; and whether it had none.
  std::pair<std::uint32_t&, bool> Emplace(const CodeKey<N>& key, std::uint32_t value) {
    const std::size_t i = PlaceOf(key);
    if (values_[i] == kFree) {
      keys_[i] = key;
      values_[i] = value;
      return {values_[i], true};
    }
    return {values_[i], false};
  }
  std::uint32_t* Find(const CodeKey<N>& key) {
    const std::size_t i = PlaceOf(key);
    return values_[i] == kFree ? nullptr : &values_[i];
  }
  const std::uint32_t* Find(const CodeKey<N>& key) const {
    const std::size_t i = PlaceOf(key);
    return values_[i] == kFree ? nullptr : &values_[i];
  }

 private:
  static constexpr std::uint32_t kFree = UINT32_MAX;
  // Where `key` is, or the free place where it would go.
  std::size_t PlaceOf(const CodeKey<N>& key) const {
    std::size_t i = CodeKeyHash{}(key)&mask_;
    while (values_[i] != kFree && keys_[i] != key) i = (i + 1) & mask_;
    return i;
  }

  std::vector<CodeKey<N>> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t mask_;
};

}  // namespace tvb
