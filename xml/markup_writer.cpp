#include "xml/markup_writer.h"

#include <algorithm>

namespace tvb::xml {

void MarkupWriter::Source(std::string_view bytes) { Out().Raw(bytes); }

void MarkupWriter::Continue(std::size_t depth, bool inline_content) {
  base_depth_ = depth;
  base_inline_ = inline_content;
  at_start_ = false;
}

void MarkupWriter::Reopen(std::string_view name) {
  open_.push_back({std::string(name), inline_content()});
  start_tag_pending_ = true;
}

void MarkupWriter::StartElement(std::string_view name, bool holds_text) {
  BeginNode();
  open_.push_back({std::string(name), holds_text || inline_content()});
  Put("<");
  PutName(name);
  start_tag_pending_ = true;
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
    return Put(" />");
  }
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
  if (!own_.empty()) {
    out_.PlainAscii(own_.view());
    own_.clear();
  }
  return out_;
}

void MarkupWriter::NewLine(std::size_t depth) {
  // A line break and the deepest indentation, of which each line takes its part.
  static const std::string kLineStart = "\n" + std::string(kMaxIndent, '\t');
  const std::size_t tabs = std::min(depth, kMaxIndent);
  gathered_ += std::string_view(kLineStart).substr(at_start_ ? 1 : 0, at_start_ ? tabs : tabs + 1);
  at_start_ = false;
}

}  // namespace tvb::xml
