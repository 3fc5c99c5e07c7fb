/*
 * Keeps each table's codes unique by their four-character, case-folded stored form. Shorten tries
 * the value's own candidate and otherwise asks NextFreeCode for a base plus a counter. Both go
 * through PackedSet, an open-addressed table of packed stored forms kept at most half full.
 * last_counter_ remembers, per base, where the counter search may resume.
 */
#include "export/code_list.h"

#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

constexpr std::size_t kStoredWidth = 4;

// Up to four bytes and their count as one number: a code of n bytes falls in
// [n * 256^n, (n + 1) * 256^n), so no two codes share one.
std::uint64_t Packed(std::string_view code) {
  std::uint64_t packed = code.size();
  // The leading size keeps a code apart from a shorter one whose packed bytes would otherwise read
  // the same.
  for (const char c : code) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

// The code's stored form, case folded, packed.
std::uint64_t StoredForm(std::string_view code) {
  const std::string_view stored = TrimTrailingSpaces(code.substr(0, kStoredWidth));
  std::uint64_t packed = stored.size();
  for (const char c : stored) packed = (packed << 8) | static_cast<unsigned char>(FoldLetter(c));
  return packed;
}

}  // namespace

std::size_t CodeList::PackedSet::Home(std::uint64_t packed) const {
  // Fibonacci hashing: the top bits of the product spread neighbouring codes.
  return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15u) >> 32) & (slots_.size() - 1);
}

bool CodeList::PackedSet::Contains(std::uint64_t packed) const {
  for (std::size_t i = Home(packed);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i] == packed) return true;
    // Insert keeps the set at most half full, so a free slot always ends the probe.
    if (slots_[i] == kFree) return false;
  }
}

void CodeList::PackedSet::Reserve(std::size_t count) {
  std::size_t size = slots_.size();
  while (size < 2 * count) size *= 2;
  if (size == slots_.size()) return;
  std::vector<std::uint64_t> old(size, kFree);
  old.swap(slots_);
  // Each kept value is inserted afresh into the larger array, which rebuilds count_.
  count_ = 0;
  for (const std::uint64_t kept : old) {
    if (kept != kFree) Insert(kept);
  }
}

void CodeList::PackedSet::Insert(std::uint64_t packed) {
  if (Contains(packed)) return;
  if (2 * (count_ + 1) > slots_.size()) Reserve(count_ + 1);
  std::size_t i = Home(packed);
  while (slots_[i] != kFree) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = packed;
  ++count_;
}

bool CodeList::Holds(std::string_view code) const { return stored_.Contains(StoredForm(code)); }

std::string CodeList::Shorten(std::string_view value) {
  std::string_view candidate = rule_.cut ? value.substr(0, *rule_.cut) : value;
  if (rule_.trim_cut) candidate = Trim(candidate);
  if (!Holds(candidate)) {
    stored_.Insert(StoredForm(candidate));
    return std::string(candidate);
  }
  // The counter base is cut from the candidate, not the value: a room "AULA 1" whose "AULA" is
  // taken gets base "AU" and code "AU1".
  std::string code = NextFreeCode(candidate.substr(0, rule_.fallback), value);
  stored_.Insert(StoredForm(code));
  if (shortened_ != nullptr) {
    shortened_->push_back({std::string(list_), AnsiToUtf8(value), AnsiToUtf8(code),
                           AnsiToUtf8(TrimTrailingSpaces(candidate.substr(0, kStoredWidth)))});
  }
  return code;
}

std::string CodeList::NextFreeCode(std::string_view base, std::string_view value) {
  unsigned& last = last_counter_[Packed(FoldCase(base))];
  for (unsigned counter = last + 1;; ++counter) {
    const std::string digits = std::to_string(counter);
    if (digits.size() > kStoredWidth) {
      throw RecordValueError(
          "No queda ningún código libre de " + std::to_string(kStoredWidth) + " caracteres para «" +
              AnsiToUtf8(value) + "» en la tabla " + std::string(table_) + ".",
          "Los códigos que se pueden formar para ese valor ya están todos dados: revise esa "
          "lista en Brivo (puede tener registros repetidos o de más) y vuelva a exportar.");
    }
    // The base loses one character for each digit beyond four in all: base "MAT" with counter 10
    // gives "MA10", and with 1000 gives "1000".
    std::string code(base.substr(0, kStoredWidth - digits.size()));
    code += digits;
    if (!Holds(code)) {
      last = counter;
      return code;
    }
  }
}

}  // namespace tvb
