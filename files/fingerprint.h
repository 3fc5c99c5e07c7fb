// A fingerprint of a file's bytes: its length and a 64-bit hash of its content,
// to tell whether a file is still, byte for byte, the one a record describes.
// The hash is fast and not cryptographic: it guards against a file that was
// edited, replaced or cut short, not against one made to match on purpose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file_system.h"

namespace tvb {

struct Fingerprint {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const Fingerprint&) const = default;
};

// Takes the bytes in pieces of any size; the fingerprint depends only on the
// bytes, not on where the pieces end.
class Fingerprinter {
 public:
  Fingerprinter();
  void Add(std::string_view bytes);
  Fingerprint Finish() const;

 private:
  static constexpr std::size_t kStripe = 32;  // four lanes of eight bytes
  // Mixes `count` stripes from `at` into the lanes.
  void Stripes(const char* at, std::size_t count);

  std::array<std::uint64_t, 4> lanes_;
  std::array<char, kStripe> pending_{};
  std::size_t pending_size_ = 0;
  std::uint64_t size_ = 0;
};

Fingerprint FingerprintOf(std::string_view bytes);
// The fingerprint of the file at `path`, read piece by piece.
Fingerprint FingerprintOfFile(FileSystem& fs, const Path& path);

}  // namespace tvb
