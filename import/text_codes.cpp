#include "import/text_codes.h"

#include <cstring>

namespace tvb {
namespace {

constexpr std::size_t kShortText = 7;

// A text of kShortText characters at most as a whole number: its length in the
// first byte, its characters after. Never kNoText, whose first byte is 0xFF.
std::uint64_t Packed(std::string_view text) {
  unsigned char bytes[8] = {static_cast<unsigned char>(text.size())};
  if (!text.empty()) std::memcpy(bytes + 1, text.data(), text.size());
  std::uint64_t packed;
  std::memcpy(&packed, bytes, sizeof packed);
  return packed;
}

std::size_t HomeOf(std::uint64_t packed, std::size_t mask) {
  packed *= 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(packed ^ (packed >> 32)) & mask;
}

}  // namespace

TextCodes::TextCodes() : codes_(256), short_texts_(256, kNoText), short_codes_(256) {}

TextCodes::Code TextCodes::InternShort(std::string_view text) {
  const std::uint64_t packed = Packed(text);
  const std::size_t mask = short_texts_.size() - 1;
  std::size_t i = HomeOf(packed, mask);
  for (; short_texts_[i] != kNoText; i = (i + 1) & mask) {
    if (short_texts_[i] == packed) return short_codes_[i];
  }
  const auto code = static_cast<Code>(texts_.size());
  texts_.emplace_back(text);
  codes_.Emplace(text, code, {});
  short_texts_[i] = packed;
  short_codes_[i] = code;
  if (2 * ++short_count_ > short_texts_.size()) GrowShort();
  return code;
}

void TextCodes::GrowShort() {
  std::vector<std::uint64_t> texts(short_texts_.size() * 2, kNoText);
  std::vector<Code> codes(texts.size());
  const std::size_t mask = texts.size() - 1;
  for (std::size_t j = 0; j < short_texts_.size(); ++j) {
    if (short_texts_[j] == kNoText) continue;
    std::size_t i = HomeOf(short_texts_[j], mask);
    while (texts[i] != kNoText) i = (i + 1) & mask;
    texts[i] = short_texts_[j];
    codes[i] = short_codes_[j];
  }
  short_texts_ = std::move(texts);
  short_codes_ = std::move(codes);
}

TextCodes::Code TextCodes::Intern(std::string_view text) {
  if (text.size() <= kShortText) return InternShort(text);
  if (const auto known = codes_.Find(text)) return static_cast<Code>(known->row);
  const auto code = static_cast<Code>(texts_.size());
  codes_.Emplace(text, code, {});
  texts_.emplace_back(text);
  return code;
}

std::optional<TextCodes::Code> TextCodes::Find(std::string_view text) const {
  if (const auto known = codes_.Find(text)) return static_cast<Code>(known->row);
  return std::nullopt;
}

}  // namespace tvb
