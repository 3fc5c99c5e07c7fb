// Texts named by small numbers: each distinct text is kept once, and its code is
// its place in the order the texts were first met, so that slots of a timetable
// compare and hash as a few numbers. Codes of the solved timetable and of a
// result are a few characters, and one is interned for every value of every
// slot, so the texts lie one after another in one string, and an open-addressed
// table finds each by a whole number: a text of up to seven characters packed
// in it, a longer one by its hash (then compared with the text kept).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvb {

class TextCodes {
 public:
  using Code = std::uint32_t;

  TextCodes();
  // The code of `text`, given it now where it has none.
  Code Intern(std::string_view text) { return Intern(text, KeyOf(text)); }
  // The codes of `texts`, as Intern() gives them one after another; the places
  // of all are asked for first, so that their trips to memory overlap.
  template <std::size_t N>
  std::array<Code, N> InternAll(const std::array<std::string_view, N>& texts) {
    std::array<std::uint64_t, N> keys;
    for (std::size_t i = 0; i < N; ++i) {
      keys[i] = KeyOf(texts[i]);
      Prefetch(keys[i]);
    }
    std::array<Code, N> codes;
    for (std::size_t i = 0; i < N; ++i) codes[i] = Intern(texts[i], keys[i]);
    return codes;
  }
  std::optional<Code> Find(std::string_view text) const;
  // Valid until the next Intern().
  std::string_view Text(Code code) const {
    const std::uint32_t begin = code == 0 ? 0 : ends_[code - 1];
    return std::string_view(chars_).substr(begin, ends_[code] - begin);
  }
  // How many texts there are: codes run from 0 to one less.
  std::size_t size() const { return ends_.size(); }

 private:
  // A text's key, a whole number: for a text of seven characters at most, its
  // length and its characters, so that equal keys are equal texts; for a
  // longer one, a mark and seven bytes of its hash.
  static std::uint64_t KeyOf(std::string_view text);
  Code Intern(std::string_view text, std::uint64_t key);
  // Where `text`, whose key is `key`, is in the table, or the free place where
  // it would go.
  std::size_t PlaceOf(std::string_view text, std::uint64_t key) const;
  void Prefetch(std::uint64_t key) const;
  void Grow();

  std::string chars_;                // every text, one after another
  std::vector<std::uint32_t> ends_;  // where each text ends in chars_
  // Keys of the texts and their codes: a free place holds kNoText.
  static constexpr std::uint64_t kNoText = UINT64_MAX;
  std::vector<std::uint64_t> keys_;
  std::vector<Code> codes_;
};

}  // namespace tvb
