/*
 * Writes a Tree back out as markup by a depth-first walk kept in members instead of recursion: at_
 * is the current node, leaving_ marks its content as done, and ancestors_ holds the open elements.
 * A stop element is left with its end tag unwritten, so a later Walk resumes by writing that tag.
 */
#include "xml/tree_writer.h"

#include "xml/encodings.h"

namespace tvb::xml {

TreeWriter::TreeWriter(MarkupWriter& markup, const Tree& tree, Encoding written)
    : markup_(markup), tree_(tree), written_(written), at_(tree.FirstChild(Tree::kDocumentNode)) {
  // The declaration is written at construction, so it comes before every node that later calls
  // write.
  WriteDeclaration();
}

bool TreeWriter::WriteUntilEndOf(NodeId receiver) { return Walk(receiver); }

void TreeWriter::WriteRest() { Walk(kNoNode); }

bool TreeWriter::Walk(NodeId stop) {
  while (at_ != kNoNode) {
    if (!leaving_) {
      if (Enter(at_)) {
        const NodeId child = tree_.FirstChild(at_);
        // An element with no children is marked as left at once, so the next pass writes its end
        // tag.
        if (child == kNoNode) {
          leaving_ = true;
        } else {
          ancestors_.push_back(at_);
          at_ = child;
        }
        continue;
      }
    } else {
      // Returning here leaves at_ and leaving_ unchanged, so the next WriteUntilEndOf or WriteRest
      // begins by ending this same element.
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
      // The flag is true when any direct child is text, CDATA or an entity reference.
      markup_.StartElement(tree_.Name(node), HoldsText(node));
      for (std::uint32_t at = tree_.FirstAttribute(node); at != Tree::kNoAttribute;
           at = tree_.NextAttribute(at)) {
        const AttributeView attribute = tree_.AttributeAt(at);
        markup_.Attribute(attribute.name, attribute.value);
      }
      return true;
    case NodeKind::kText:
      markup_.Text(tree_.Value(node));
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
    case NodeKind::kEntityReference:
      markup_.EntityReference(tree_.Value(node));
      break;
    case NodeKind::kDocument:
      break;
  }
  return false;
}

bool TreeWriter::HoldsText(NodeId element) const {
  for (NodeId child = tree_.FirstChild(element); child != kNoNode;
       child = tree_.NextSibling(child)) {
    const NodeKind kind = tree_.Kind(child);
    if (kind == NodeKind::kText || kind == NodeKind::kCData || kind == NodeKind::kEntityReference) {
      return true;
    }
  }
  return false;
}

void TreeWriter::WriteDeclaration() {
  const std::optional<XmlDeclaration>& declaration = tree_.declaration();
  if (!declaration) {
    markup_.Declaration({{"version", "1.0"}, {"encoding", DeclaredName(written_)}});
    return;
  }
  MarkupWriter::PseudoAttributes attributes = {{"version", declaration->version}};
  const std::string_view stated = declaration->encoding;
  // When the stated encoding is empty, an encoding is added only if DeclarationStates returns
  // false for it.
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
    // With no sibling left, the walk resumes the parent with leaving_ set, so its end tag is
    // written next.
    at_ = ancestors_.back();
    ancestors_.pop_back();
    leaving_ = true;
  }
}

}  // namespace tvb::xml
