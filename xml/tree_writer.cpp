#include "xml/tree_writer.h"

#include <algorithm>

#include "xml/encodings.h"

namespace tvb::xml {
namespace {

bool IsWhitespace(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

TreeWriter::TreeWriter(MarkupWriter& markup, const Tree& tree, Encoding written)
    : markup_(markup), tree_(tree), written_(written), at_(tree.FirstChild(Tree::kDocumentNode)) {
  WriteDeclaration();
}

bool TreeWriter::WriteUntilEndOf(NodeId receiver) { return Walk(receiver); }

void TreeWriter::WriteRest() { Walk(kNoNode); }

bool TreeWriter::Walk(NodeId stop) {
  while (at_ != kNoNode) {
    if (!leaving_) {
      if (Enter(at_)) {
        const NodeId child = tree_.FirstChild(at_);
        if (child == kNoNode) {
          leaving_ = true;
        } else {
          ancestors_.push_back(at_);
          at_ = child;
        }
        continue;
      }
    } else {
      if (at_ == stop) return true;
      markup_.EndElement();
    }
    Advance();
  }
  return false;
}

bool TreeWriter::Enter(NodeId node) {
  switch (tree_.Kind(node)) {
    case NodeKind::kElement:
      markup_.StartElement(tree_.Name(node), HoldsText(node));
      for (std::uint32_t at = tree_.FirstAttribute(node); at != Tree::kNoAttribute;
           at = tree_.NextAttribute(at)) {
        const AttributeView attribute = tree_.AttributeAt(at);
        markup_.Attribute(attribute.name, attribute.value);
      }
      return true;
    case NodeKind::kText:
      if (markup_.inline_content() || !IsWhitespace(tree_.Value(node))) {
        markup_.Text(tree_.Value(node));
      }
      break;
    case NodeKind::kCData:
      markup_.CData(tree_.Value(node));
      break;
    case NodeKind::kComment:
      markup_.Comment(tree_.Value(node));
      break;
    case NodeKind::kProcessingInstruction:
      markup_.ProcessingInstruction(tree_.Name(node), tree_.Value(node));
      break;
    case NodeKind::kDocumentType:
      markup_.DocumentType(tree_.Value(node));
      break;
    case NodeKind::kDocument:
      break;
  }
  return false;
}

// Text that is not only whitespace, a CDATA section, or text alone.
bool TreeWriter::HoldsText(NodeId element) const {
  bool any_text = false, only_text = true;
  for (NodeId child = tree_.FirstChild(element); child != kNoNode;
       child = tree_.NextSibling(child)) {
    const NodeKind kind = tree_.Kind(child);
    if (kind == NodeKind::kCData) return true;
    if (kind == NodeKind::kText) {
      if (!IsWhitespace(tree_.Value(child))) return true;
      any_text = true;
    } else {
      only_text = false;
    }
  }
  return any_text && only_text;
}

void TreeWriter::WriteDeclaration() {
  const std::optional<XmlDeclaration>& declaration = tree_.declaration();
  if (!declaration) {
    markup_.Declaration({{"version", "1.0"}, {"encoding", DeclaredName(written_)}});
    return;
  }
  MarkupWriter::PseudoAttributes attributes = {{"version", declaration->version}};
  const std::string_view stated = declaration->encoding;
  if (!stated.empty() && DeclarationStates(stated, written_)) {
    attributes.emplace_back("encoding", stated);
  } else if (!stated.empty() || !DeclarationStates(stated, written_)) {
    attributes.emplace_back("encoding", DeclaredName(written_));
  }
  if (!declaration->standalone.empty()) {
    attributes.emplace_back("standalone", declaration->standalone);
  }
  markup_.Declaration(attributes);
}

void TreeWriter::Advance() {
  const NodeId next = tree_.NextSibling(at_);
  if (next != kNoNode) {
    at_ = next;
    leaving_ = false;
  } else if (ancestors_.empty()) {
    at_ = kNoNode;
  } else {
    at_ = ancestors_.back();
    ancestors_.pop_back();
    leaving_ = true;
  }
}

}  // namespace tvb::xml
