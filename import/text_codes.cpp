/*
 * Gives each distinct text a code in the order texts are first met. The texts are appended to one
 * string, with each one's end offset recorded. An open-addressed table of keys and codes, whose
 * size starts at 256 and doubles, maps a text's key to its code. Intern() and Find() both go
 * through PlaceOf(), which probes from HomeOf() one place at a time until it meets a free place or
 * the text.
 */
#include "import/text_codes.h"

#include <cstring>
#include <limits>
#include <new>

#include "import/text_hash.h"

namespace tvb {
namespace {

constexpr std::size_t kShortText = 7;
// The first byte of a longer text's key: no short text's length, and not
// kNoText's first byte (0xFF).
constexpr unsigned char kLongText = 0xFE;

// The multiply mixes the whole key and the shift folds its high half down, so masking by a
// power-of-two table size still sees every bit.
std::size_t HomeOf(std::uint64_t key, std::size_t mask) {
  key *= 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(key ^ (key >> 32)) & mask;
}

}  // namespace

// The length in the first byte and the characters after; or kLongText there.
std::uint64_t TextCodes::KeyOf(std::string_view text) {
  // "AB" gives the bytes {2,'A','B',0,0,0,0,0}; the first byte is at most 7 or kLongText, so no
  // key is ever kNoText.
  unsigned char bytes[8] = {static_cast<unsigned char>(text.size())};
  if (text.size() <= kShortText) {
    if (!text.empty()) std::memcpy(bytes + 1, text.data(), text.size());
  } else {
    bytes[0] = kLongText;
    const std::uint64_t hash = TextHash(text);
    std::memcpy(bytes + 1, &hash, 7);
  }
  std::uint64_t key;
  std::memcpy(&key, bytes, sizeof key);
  return key;
}

TextCodes::TextCodes() : keys_(256, kNoText), codes_(256) {}

std::size_t TextCodes::PlaceOf(std::string_view text, std::uint64_t key) const {
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t i = HomeOf(key, mask);; i = (i + 1) & mask) {
    if (keys_[i] == kNoText) return i;
    // Equal short keys are always equal texts, so only a long text is compared with the text kept.
    if (keys_[i] == key && (text.size() <= kShortText || Text(codes_[i]) == text)) return i;
  }
}

void TextCodes::Prefetch(std::uint64_t key) const {
  const std::size_t i = HomeOf(key, keys_.size() - 1);
  __builtin_prefetch(&keys_[i]);
  __builtin_prefetch(&codes_[i]);
}

TextCodes::Code TextCodes::Intern(std::string_view text, std::uint64_t key) {
  const std::size_t i = PlaceOf(text, key);
  if (keys_[i] != kNoText) return codes_[i];
  // Offsets are four bytes: more text than they reach is more than memory holds.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - chars_.size()) {
    throw std::bad_alloc();
  }
  const auto code = static_cast<Code>(ends_.size());
  chars_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
  keys_[i] = key;
  codes_[i] = code;
  // Growing once over half full always leaves free places, so PlaceOf's loop ends.
  if (2 * ends_.size() > keys_.size()) Grow();
  return code;
}

void TextCodes::Grow() {
  std::vector<std::uint64_t> keys(keys_.size() * 2, kNoText);
  std::vector<Code> codes(keys.size());
  const std::size_t mask = keys.size() - 1;
  for (std::size_t j = 0; j < keys_.size(); ++j) {
    if (keys_[j] == kNoText) continue;
    // The keys being moved are already distinct, so no text needs comparing here.
    std::size_t i = HomeOf(keys_[j], mask);
    while (keys[i] != kNoText) i = (i + 1) & mask;
    keys[i] = keys_[j];
    codes[i] = codes_[j];
  }
  keys_ = std::move(keys);
  codes_ = std::move(codes);
}

std::optional<TextCodes::Code> TextCodes::Find(std::string_view text) const {
  const std::size_t i = PlaceOf(text, KeyOf(text));
  if (keys_[i] == kNoText) return std::nullopt;
  return codes_[i];
}

}  // namespace tvb
