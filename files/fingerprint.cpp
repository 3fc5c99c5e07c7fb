#include "files/fingerprint.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tvb {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// The tool runs on x86, in both its builds: eight bytes read as one number are
// the same number on every machine that reads the record.
static_assert(std::endian::native == std::endian::little);

std::uint64_t Word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t Merge(std::uint64_t hash, std::uint64_t lane) {
  return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

}  // namespace

Fingerprinter::Fingerprinter() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

// The lanes in locals while the stripes go by: kept in the object, every store
// to them through the bytes' pointer type would be read back.
void Fingerprinter::Stripes(const char* at, std::size_t count) {
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (const char* end = at + count * kStripe; at != end; at += kStripe) {
    a = Round(a, Word(at));
    b = Round(b, Word(at + 8));
    c = Round(c, Word(at + 16));
    d = Round(d, Word(at + 24));
  }
  lanes_ = {a, b, c, d};
}

void Fingerprinter::Add(std::string_view bytes) {
  // An empty piece may point nowhere, which no copy may be handed.
  if (bytes.empty()) return;
  size_ += bytes.size();
  if (pending_size_ > 0) {
    const std::size_t taken = std::min(kStripe - pending_size_, bytes.size());
    std::memcpy(pending_.data() + pending_size_, bytes.data(), taken);
    pending_size_ += taken;
    bytes.remove_prefix(taken);
    if (pending_size_ < kStripe) return;
    Stripes(pending_.data(), 1);
    pending_size_ = 0;
  }
  const std::size_t whole = bytes.size() / kStripe;
  Stripes(bytes.data(), whole);
  bytes.remove_prefix(whole * kStripe);
  std::memcpy(pending_.data(), bytes.data(), bytes.size());
  pending_size_ = bytes.size();
}

Fingerprint Fingerprinter::Finish() const {
  std::uint64_t hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) +
                       std::rotl(lanes_[2], 12) + std::rotl(lanes_[3], 18);
  for (const std::uint64_t lane : lanes_) hash = Merge(hash, lane);
  hash += size_;
  std::size_t at = 0;
  for (; at + 8 <= pending_size_; at += 8) {
    hash = std::rotl(hash ^ Round(0, Word(pending_.data() + at)), 27) * kPrime1 + kPrime4;
  }
  for (; at < pending_size_; ++at) {
    hash = std::rotl(hash ^ static_cast<unsigned char>(pending_[at]) * kPrime5, 11) * kPrime1;
  }
  // The last bits mixed into all the others.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return {size_, hash};
}

Fingerprint FingerprintOf(std::string_view bytes) {
  Fingerprinter fingerprinter;
  fingerprinter.Add(bytes);
  return fingerprinter.Finish();
}

Fingerprint FingerprintOfFile(FileSystem& fs, const Path& path) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  Fingerprinter fingerprinter;
  fs.ReadPieces(path, kPiece, [&](std::string_view piece) { fingerprinter.Add(piece); });
  return fingerprinter.Finish();
}

}  // namespace tvb
