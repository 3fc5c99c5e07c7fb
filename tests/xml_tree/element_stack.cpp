/*
 * Builds each open element's children as parse events arrive, always linking after the innermost
 * element's last child. Pieces of character data in a row grow one node through text_. Whitespace
 * that may be layout is copied into spaces_ and recorded in held_. Each open element's records
 * begin at its first_held, so held_ works as a stack: Release inserts the innermost element's
 * records into the tree and Forget drops them.
 */
#include "tests/xml_tree/element_stack.h"

#include "xml/internal/characters.h"

namespace tvb::xml {

ElementStack::ElementStack(Tree& tree) : tree_(tree) { open_.push_back({Tree::kDocumentNode}); }

void ElementStack::Append(NodeId node) {
  // Any new node ends the text run and the whitespace hold, so later text starts a node of its
  // own.
  EndRun();
  OpenElement& parent = open_.back();
  tree_.Link(parent.node, parent.last_child, node);
  parent.last_child = node;
}

void ElementStack::Open(NodeId element, bool keeps_all_text) {
  Append(element);
  const bool inside_value = open_.back().keeps_all_text;
  // A child of a value element keeps all its text as well; its held records begin at the current
  // end of held_.
  open_.push_back({element, kNoNode, false, keeps_all_text || inside_value, held_.size()});
}

void ElementStack::Close() {
  // An element whose only content is whitespace keeps it.
  if (open_.back().last_child == kNoNode) {
    Release();
  } else {
    Forget();
  }
  EndRun();
  open_.pop_back();
}

void ElementStack::Text(std::string_view text) {
  // Expat may split one piece of character data over several calls; each later piece extends the
  // open node.
  if (text_ != kNoNode) return tree_.ExtendValue(text_, text);
  OpenElement& element = open_.back();
  if (!element.holds_text && !element.keeps_all_text && IsXmlWhitespace(text)) return Hold(text);
  element.holds_text = true;
  Release();
  // After Release, text_ may be the node of the whitespace held just before: in <a><b/>  x</a> the
  // two spaces become a node after b, and "x" extends it to "  x".
  if (text_ != kNoNode) return tree_.ExtendValue(text_, text);
  AppendText(NodeKind::kText, text);
}

void ElementStack::StartCData() {
  open_.back().holds_text = true;
  Release();
  AppendText(NodeKind::kCData, "");
  in_cdata_ = true;
}

void ElementStack::EndCData() {
  EndRun();
  in_cdata_ = false;
}

void ElementStack::AppendText(NodeKind kind, std::string_view text) {
  const NodeId node = tree_.NewValueNode(kind, text);
  Append(node);
  text_ = node;
}

void ElementStack::Hold(std::string_view text) {
  if (holding_) {
    held_.back().size += text.size();
  } else {
    held_.push_back({open_.back().last_child, spaces_.size(), text.size()});
    holding_ = true;
  }
  spaces_.append(text);
}

void ElementStack::Release() {
  OpenElement& element = open_.back();
  for (std::size_t i = element.first_held; i < held_.size(); ++i) {
    const HeldSpace& held = held_[i];
    const NodeId node = tree_.NewValueNode(NodeKind::kText,
                                           std::string_view(spaces_).substr(held.begin, held.size));
    tree_.InsertAfter(element.node, held.after, node);
    if (held.after == element.last_child) element.last_child = node;
  }
  // The whitespace held last, just before this, goes on as the same text.
  if (holding_) text_ = element.last_child;
  holding_ = false;
  Forget();
}

void ElementStack::Forget() {
  const std::size_t first = open_.back().first_held;
  if (first == held_.size()) return;
  // This element's held texts lie at the end of spaces_, so cutting at its first record's start
  // drops exactly them.
  spaces_.resize(held_[first].begin);
  held_.resize(first);
}

}  // namespace tvb::xml
