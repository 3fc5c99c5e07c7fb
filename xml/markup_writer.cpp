/*
 * Writes the new markup of a saved document into an EncodedOutput, between copied source bytes.
 * Plain ASCII goes into gathered_, which is either the output's own buffer or own_. Before any
 * write through the output's rules, Out() hands own_ over, so the bytes keep their order. A start
 * tag stays open until the next node or its end writes ">" or " />". The indentation depth is
 * base_depth_, set by Continue, plus the number of the writer's own open elements.
 */
#include "xml/internal/markup_writer.h"

#include <algorithm>
#include <cstring>

namespace tvb::xml {

void MarkupWriter::Source(std::string_view bytes) { Out().Raw(bytes); }

void MarkupWriter::CharacterReference(char32_t cp) {
  Put("&#" + std::to_string(static_cast<unsigned long>(cp)) + ";");
}

void MarkupWriter::Continue(std::size_t depth, bool inline_content) {
  base_depth_ = depth;
  base_inline_ = inline_content;
  // Clearing at_start_ lets the next line break write its "\n".
  at_start_ = false;
}

void MarkupWriter::Reopen(std::string_view name) {
  open_.push_back({std::string(name), inline_content()});
  start_tag_pending_ = true;
}

void MarkupWriter::StartElement(std::string_view name, bool holds_text) {
  BeginNode();
  // Once an enclosing element is inline, every element inside it stays inline, so no whitespace
  // enters any text.
  open_.push_back({std::string(name), holds_text || inline_content()});
  Put("<");
  PutName(name);
  start_tag_pending_ = true;
}

namespace {

// Copies `piece` to `out` and returns the end: the pieces of markup are mostly
// short, and a few moves of fixed size cost less than a call to copy them.
[[gnu::always_inline]] inline char* PutShort(char* out, std::string_view piece) {
  const char* in = piece.data();
  const std::size_t n = piece.size();
  // From 4 to 32 bytes, two fixed-size copies overlap in the middle: for n = 20 they copy bytes 0
  // to 15 and 4 to 19.
  if (n > 32) {
    std::memcpy(out, in, n);
  } else if (n >= 16) {
    std::memcpy(out, in, 16);
    std::memcpy(out + n - 16, in + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n > 0) {
    // For 1 to 3 bytes, the first, middle and last positions cover them all: n = 2 writes
    // positions 0, 1 and 1 again.
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
  return out + n;
}

}  // namespace

bool MarkupWriter::PlainRecord(std::string_view head, std::string_view value,
                               std::span<const std::string> leaf_start,
                               std::span<const std::string> leaf_empty,
                               std::span<const std::string> leaf_end,
                               std::span<const std::string_view> texts, std::string_view tail) {
  // The exact size is summed first so that one Extend reserves it. For example, a pending tag (1),
  // head 10, value 3, tail 5, one empty text with leaf_empty 4, and a text "ab" with start 6 and
  // end 7 give 38.
  std::size_t size = (start_tag_pending_ ? 1 : 0) + head.size() + value.size() + tail.size();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    size += texts[i].empty() ? leaf_empty[i].size()
                             : leaf_start[i].size() + texts[i].size() + leaf_end[i].size();
  }
  // Written in place, the value and texts looked at as they are copied; given up
  // where one of them is not plain.
  const std::size_t before = gathered_.size();
  char* out = gathered_.Extend(size);
  if (start_tag_pending_) *out++ = '>';
  out = PutShort(out, head);
  bool plain = true;
  const auto copy = [&](std::string_view text, const bool* plain_bytes) {
    for (const char c : text) plain &= plain_bytes[static_cast<unsigned char>(c)];
    out = PutShort(out, text);
  };
  copy(value, PlainAttributeBytes());
  const bool* plain_text = PlainTextBytes();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) {
      out = PutShort(out, leaf_empty[i]);
    } else {
      out = PutShort(out, leaf_start[i]);
      copy(texts[i], plain_text);
      out = PutShort(out, leaf_end[i]);
    }
  }
  PutShort(out, tail);
  if (!plain) {
    // Nothing is kept and start_tag_pending_ stays set, so the caller can write the same record
    // another way.
    gathered_.Truncate(before);
    return false;
  }
  start_tag_pending_ = false;
  at_start_ = false;
  Spill();
  return true;
}

void MarkupWriter::Attribute(std::string_view name, std::string_view value) {
  Put(" ");
  PutName(name);
  Put("=\"");
  if (IsPlainAttributeValue(value)) {
    Put(value);
  } else {
    Out().AttributeValue(value);
  }
  Put("\"");
}

void MarkupWriter::EndElement() {
  const OpenElement element = std::move(open_.back());
  open_.pop_back();
  if (start_tag_pending_) {
    start_tag_pending_ = false;
    // No content followed the start tag, so the element closes as <name /> on the same line.
    return Put(" />");
  }
  // After the pop, the end tag gets its start tag's depth: with base_depth_ 2 and one element of
  // the writer's own, both lines have two tabs.
  if (!element.inline_content) NewLine(base_depth_ + open_.size());
  Put("</");
  PutName(element.name);
  Put(">");
}

void MarkupWriter::Leaf(std::string_view name, std::string_view attribute, std::string_view value,
                        std::string_view text) {
  BeginNode();
  Put("<");
  PutName(name);
  if (!attribute.empty()) Attribute(attribute, value);
  if (text.empty()) return Put(" />");
  Put(">");
  PutText(text);
  Put("</");
  PutName(name);
  Put(">");
}

void MarkupWriter::PlainLeaf(std::string_view start, std::string_view end, std::string_view text) {
  BeginNode();
  if (text.empty()) {
    // An empty text drops the prepared start's final '>', so "<a b=\"c\">" becomes "<a b=\"c\"
    // />".
    gathered_ += start.substr(0, start.size() - 1);  // without its '>'
    gathered_ += " />";
  } else {
    gathered_ += start;
    gathered_ += text;
    gathered_ += end;
  }
  Spill();
}

bool MarkupWriter::IsPlainName(std::string_view name) {
  // Bytes 0x21 to 0x7E pass; space, control bytes and the bytes of multibyte characters fail,
  // whether char is signed or not.
  return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

void MarkupWriter::Declaration(const PseudoAttributes& attributes) {
  BeginNode();
  Put("<?xml");
  for (const auto& [name, value] : attributes) Attribute(name, value);
  Put("?>");
}

void MarkupWriter::Flush() { Out().Flush(); }

void MarkupWriter::BeginNode() {
  if (start_tag_pending_) {
    Put(">");
    start_tag_pending_ = false;
  }
  if (!inline_content()) NewLine(base_depth_ + open_.size());
}

void MarkupWriter::PutName(std::string_view name) {
  if (IsPlainName(name)) return Put(name);
  Out().Name(name);
}

void MarkupWriter::PutText(std::string_view text) {
  if (IsPlainText(text)) return Put(text);
  Out().Text(text);
}

EncodedOutput& MarkupWriter::Out() {
  // own_ fills only where the output offers no ASCII buffer; otherwise the gathered bytes are
  // already in the output's buffer, in order.
  if (!own_.empty()) {
    out_.PlainAscii(own_.view());
    own_.clear();
  }
  return out_;
}

std::string_view MarkupWriter::LineStart(std::size_t depth) {
  // A line break and the deepest indentation, of which each line takes its part.
  static const std::string kLineStart = "\n" + std::string(kMaxIndent, '\t');
  // Depth is capped at kMaxIndent: depth 70 gives "\n" and 64 tabs.
  return std::string_view(kLineStart).substr(0, 1 + std::min(depth, kMaxIndent));
}

void MarkupWriter::NewLine(std::size_t depth) {
  // The first node of the file skips the "\n", so the output does not start with an empty line.
  gathered_ += LineStart(depth).substr(at_start_ ? 1 : 0);
  at_start_ = false;
}

}  // namespace tvb::xml
