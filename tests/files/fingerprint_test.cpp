// The fingerprint that tells whether a result is still the one its record
// describes: it depends on the bytes alone, not on how they were handed over,
// and any change to them shows.
#include "files/fingerprint.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace tvb {
namespace {

// Bytes of every value, longer than a few of the fingerprint's 32-byte stripes.
std::string Sample(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  return bytes;
}

TEST(FingerprintTest, TheSameWhereverThePiecesEnd) {
  for (const std::size_t size : {0u, 1u, 31u, 32u, 33u, 64u, 200u}) {
    const std::string bytes = Sample(size);
    const Fingerprint whole = FingerprintOf(bytes);
    EXPECT_EQ(whole.size, size);
    for (const std::size_t piece : {1u, 3u, 8u, 31u, 32u, 33u}) {
      Fingerprinter in_pieces;
      in_pieces.Add(std::string_view());  // an empty piece, pointing nowhere
      for (std::size_t at = 0; at < size; at += piece) {
        in_pieces.Add(std::string_view(bytes).substr(at, piece));
        in_pieces.Add(std::string_view());
      }
      EXPECT_EQ(in_pieces.Finish(), whole) << size << " bytes in pieces of " << piece;
    }
  }
}

// Records written by an earlier version sit beside schools' results: the hash
// may not change, or every one of them would be passed over.
TEST(FingerprintTest, TheHashStaysWhatEarlierRecordsHold) {
  const struct {
    std::size_t size;
    std::uint64_t hash;
  } cases[] = {{0, 0x3fdf455f9dcf1e62u},
               {7, 0x09d14a4fba7ade53u},
               {32, 0x07f7b8e3bc5d6e25u},
               {1000, 0x0bf0bdbcc82eb373u}};
  for (const auto& c : cases) {
    EXPECT_EQ(FingerprintOf(Sample(c.size)).hash, c.hash)
        << c.size << " bytes: 0x" << std::hex << FingerprintOf(Sample(c.size)).hash;
  }
}

TEST(FingerprintTest, AnyChangedByteOrLengthShows) {
  const std::string bytes = Sample(100);
  const Fingerprint original = FingerprintOf(bytes);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(FingerprintOf(changed).hash, original.hash) << "byte " << at;
  }
  EXPECT_NE(FingerprintOf(bytes.substr(0, 99)), original);
  EXPECT_NE(FingerprintOf(bytes + '\0'), original);
  // The same length of zero bytes is no accident either.
  EXPECT_NE(FingerprintOf(std::string(32, '\0')).hash, FingerprintOf(std::string(33, '\0')).hash);
}

TEST(FingerprintTest, OfAFileAsOfItsBytes) {
  const testing::TempDir dir;
  const std::string bytes = Sample(3 << 20);  // more than one piece read
  testing::WriteFile(dir / "r.xml", bytes);
  EXPECT_EQ(FingerprintOfFile(RealFileSystem(), dir / "r.xml"), FingerprintOf(bytes));
}

// The atomic file keeps the fingerprint of what it wrote, where asked.
TEST(FingerprintTest, KeptByTheFileThatWritesTheBytes) {
  const testing::TempDir dir;
  AtomicFile file(RealFileSystem(), dir / "r.xml");
  file.KeepFingerprint();
  file.Write("<a>");
  file.Write("texto</a>");
  file.Commit();
  EXPECT_EQ(file.fingerprint(), FingerprintOf("<a>texto</a>"));
}

}  // namespace
}  // namespace tvb
