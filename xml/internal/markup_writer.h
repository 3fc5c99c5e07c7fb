// The layout of the new content of a saved document, among the source's own
// bytes. Every new node goes on its own line, indented by one tab per level (the
// source's elements around it counting), up to kMaxIndent tabs: deeper nodes are
// indented as that level, so that the file grows linearly however deep it nests.
// Inside an element that holds text the content goes inline, so that no white
// space is added to any text. An element without content is written as <name />.
//
// Delimiters, indentation, and names and values of plain ASCII go straight into
// the output's buffer (gathered and handed over in one piece for UTF-16): the
// output need not look at them, and a result holds millions of them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/internal/encoded_output.h"

namespace tvb::xml {

class MarkupWriter {
 public:
  static constexpr std::size_t kMaxIndent = 64;

  explicit MarkupWriter(EncodedOutput& out)
      : out_(out), gathered_(out.AsciiBuffer() ? *out.AsciiBuffer() : own_) {}
  MarkupWriter(const MarkupWriter&) = delete;
  MarkupWriter& operator=(const MarkupWriter&) = delete;

  // Bytes of the source, in the output's encoding, written as they are.
  void Source(std::string_view bytes);
  // "&#N;" for the character `cp`.
  void CharacterReference(char32_t cp);
  // New content follows inside `depth` elements of the source, the root being 1,
  // inline where they hold text. No element of the writer's own may be open.
  void Continue(std::size_t depth, bool inline_content);
  // Reopens an element of the source named `name` whose start tag was written but
  // for its ">", so that new content goes into it: it ends as the writer's own.
  void Reopen(std::string_view name);
  // A line break and the indentation of `depth` levels: before a source's end tag
  // that the new content would otherwise share a line with.
  void LineBreak(std::size_t depth) { NewLine(depth); }

  // "<name"; its attributes follow. With `holds_text` its content is inline.
  void StartElement(std::string_view name, bool holds_text);
  void Attribute(std::string_view name, std::string_view value);
  // Ends the innermost open element.
  void EndElement();
  std::size_t open_elements() const { return open_.size(); }
  // Whether what is written now goes inside an element whose content is inline.
  bool inline_content() const { return open_.empty() ? base_inline_ : open_.back().inline_content; }

  // <name attribute="value">text</name> on its own line, or <name ... /> without
  // text: the same bytes as StartElement, Attribute, Text and EndElement.
  void Leaf(std::string_view name, std::string_view attribute, std::string_view value,
            std::string_view text);
  // The same leaf from its tags made beforehand: `start` is "<name attribute=\"value\">",
  // `end` is "</name>", both plain ASCII (see IsPlainName and IsPlainAttributeValue),
  // and `text` is plain (IsPlainText).
  void PlainLeaf(std::string_view start, std::string_view end, std::string_view text);
  // Where a node written now goes: how deep, the source's elements around the
  // writer's own counting.
  std::size_t node_depth() const { return base_depth_ + open_.size(); }
  // A whole element of plain leaves in one piece, from plain ASCII markup made
  // beforehand for where a node goes now, line breaks and indentation included
  // (StreamedSave::RecordShape): `head`, then `value`, then for each text
  // `leaf_empty[i]` where it is empty, else `leaf_start[i]`, the text and
  // `leaf_end[i]`, then `tail`. The value (of an attribute) and the texts go as
  // they are where they are plain; where one is not, nothing is written and the
  // answer is false.
  bool PlainRecord(std::string_view head, std::string_view value,
                   std::span<const std::string> leaf_start, std::span<const std::string> leaf_empty,
                   std::span<const std::string> leaf_end, std::span<const std::string_view> texts,
                   std::string_view tail);
  // A line break and the indentation of `depth` levels.
  static std::string_view LineStart(std::size_t depth);
  // Whether a name is written as it is in every encoding: printable ASCII.
  static bool IsPlainName(std::string_view name);
  using PseudoAttributes = std::vector<std::pair<std::string_view, std::string_view>>;
  // <?xml ...?>, first in the file.
  void Declaration(const PseudoAttributes& attributes);

  // Hands everything written to the output.
  void Flush();

 private:
  struct OpenElement {
    std::string name;
    bool inline_content;
  };
  // Ends a pending start tag and, outside inline content, starts a new line.
  void BeginNode();
  void NewLine(std::size_t depth);
  // Gathers ASCII that every context writes as it is; a name goes through the
  // output's rules unless it is plain ASCII.
  void Put(std::string_view ascii) {
    gathered_ += ascii;
    Spill();
  }
  void Spill() {
    if (gathered_.size() >= kGatheredLimit) Out().FlushIfFull();
  }
  void PutName(std::string_view name);
  // Character data: gathered when plain, else through the output's escaping.
  void PutText(std::string_view text);
  // Hands the gathered markup to the output; every other write comes after it.
  EncodedOutput& Out();

  static constexpr std::size_t kGatheredLimit = 1 << 12;
  EncodedOutput& out_;
  OutputBuffer own_;        // gathered markup, where the output cannot take it at once
  OutputBuffer& gathered_;  // the output's own buffer, or own_
  std::vector<OpenElement> open_;
  std::size_t base_depth_ = 0;  // the source's elements around the writer's own
  bool base_inline_ = false;
  bool start_tag_pending_ = false;
  bool at_start_ = true;
};

}  // namespace tvb::xml
