// Texts named by small numbers: each distinct text is kept once, and its code is
// its place in the order the texts were first met, so that slots of a timetable
// compare and hash as a few numbers. Codes of the solved timetable and of a
// result are a few characters, and one is interned for every value of every
// slot: a text of up to seven characters is found by the text packed in one
// whole number, in an open-addressed table; longer ones in a FirstRowIndex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/first_row_index.h"

namespace tvb {

class TextCodes {
 public:
  using Code = std::uint32_t;

  TextCodes();
  // The code of `text`, given it now where it has none.
  Code Intern(std::string_view text);
  std::optional<Code> Find(std::string_view text) const;
  std::string_view Text(Code code) const { return texts_[code]; }
  // How many texts there are: codes run from 0 to one less.
  std::size_t size() const { return texts_.size(); }

 private:
  Code InternShort(std::string_view text);
  void GrowShort();

  std::vector<std::string> texts_;
  FirstRowIndex codes_;  // by text, its code
  // Short texts and their codes: a free place holds kNoText.
  static constexpr std::uint64_t kNoText = UINT64_MAX;
  std::vector<std::uint64_t> short_texts_;
  std::vector<Code> short_codes_;
  std::size_t short_count_ = 0;
};

}  // namespace tvb
