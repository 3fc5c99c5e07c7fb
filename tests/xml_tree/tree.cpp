/*
 * Holds a parsed document in flat arrays that refer to each other by index: 16-byte node records,
 * element attributes stored contiguously in one vector, every text appended to one character
 * store, and names interned once. Building only appends. NewNode makes an unlinked record, and
 * Link or InsertAfter threads it through first-child and next-sibling indices. ExtendValue grows a
 * value in place, which works only for the value stored last, since it appends to the store and
 * lengthens the size.
 */
#include "tests/xml_tree/tree.h"

#include <limits>
#include <stdexcept>

namespace tvb::xml {

std::uint32_t Tree::NameTable::Intern(std::string_view name) {
  std::uint32_t& recent = recent_[Slot(name)];
  // The slot remembers the last id it resolved; the size check keeps the initial 0 from indexing
  // an empty table, and a collision just overwrites the slot.
  if (recent < by_id_.size() && by_id_[recent] == name) return recent;
  const auto found = ids_.find(name);
  recent = found != ids_.end() ? found->second : Add(name);
  return recent;
}

std::uint32_t Tree::NameTable::Add(std::string_view name) {
  // The deque keeps each string where it was, so the views in by_id_ and the map keys stay valid
  // as names are added.
  const std::string_view stored = storage_.emplace_back(name);
  const auto id = static_cast<std::uint32_t>(by_id_.size());
  // Ids must fit in the 29 bits under the kind, and attribute names must leave bit 31 free for
  // kLastAttribute.
  if (id > kNameMask) throw std::length_error("too many names");
  by_id_.push_back(stored);
  ids_.emplace(stored, id);
  return id;
}

std::optional<std::uint32_t> Tree::NameTable::Find(std::string_view name) const {
  if (const auto found = ids_.find(name); found != ids_.end()) return found->second;
  return std::nullopt;
}

// Node 0 is the document, matching kDocumentNode; it starts with no first child.
Tree::Tree() { NewNode(NodeKind::kDocument, 0, kNoNode, 0); }

void Tree::Reserve(std::size_t bytes) {
  // Asked for, not touched: the text of a document without entities is shorter
  // than its bytes; a typical one has a node per 16 bytes and an attribute per 40.
  chars_.reserve(bytes);
  // A 1,600-byte document reserves 100 nodes and 40 attributes.
  nodes_.reserve(bytes / 16);
  attributes_.reserve(bytes / 40);
}

NodeId Tree::FirstChild(NodeId node) const {
  const NodeKind kind = Kind(node);
  // A text or CDATA node keeps its value offset in `a`, so only elements and the document may read
  // it as a child.
  return kind == NodeKind::kElement || kind == NodeKind::kDocument ? nodes_[node].a : kNoNode;
}

std::string_view Tree::Value(NodeId node) const {
  const NodeKind kind = Kind(node);
  if (kind == NodeKind::kElement || kind == NodeKind::kDocument) return {};
  return std::string_view(chars_).substr(nodes_[node].a, nodes_[node].b);
}

AttributeView Tree::AttributeAt(std::uint32_t at) const {
  const Attribute& attribute = attributes_[at];
  return {names_.Text(attribute.name & ~kLastAttribute),
          std::string_view(chars_).substr(attribute.value_offset, attribute.value_size)};
}

std::uint32_t Tree::NextAttribute(std::uint32_t at) const {
  // An element's attributes lie next to each other, so the next one is at + 1 until the flagged
  // last one.
  return attributes_[at].name & kLastAttribute ? kNoAttribute : at + 1;
}

std::optional<std::string_view> Tree::AttributeValue(NodeId element, std::string_view name) const {
  for (std::uint32_t at = FirstAttribute(element); at != kNoAttribute; at = NextAttribute(at)) {
    const AttributeView attribute = AttributeAt(at);
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

NodeId Tree::RootElement() const {
  for (NodeId child = FirstChild(kDocumentNode); child != kNoNode; child = NextSibling(child)) {
    if (Kind(child) == NodeKind::kElement) return child;
  }
  return kNoNode;
}

NodeId Tree::NewElement(std::string_view name) {
  return NewNode(NodeKind::kElement, names_.Intern(name), kNoNode, kNoAttribute);
}

void Tree::AddAttribute(NodeId element, std::string_view name, std::string_view value) {
  const auto at = static_cast<std::uint32_t>(attributes_.size());
  if (at == kNoAttribute) throw std::length_error("too many attributes");
  const std::uint32_t offset = Store(value);
  // The first attribute is recorded in the element; each later one clears the flag of the one
  // before it, which belongs to the same element only if `element` was made last. For three
  // attributes at 5, 6 and 7, b is 5 and only 7 carries the flag.
  if (nodes_[element].b == kNoAttribute) {
    nodes_[element].b = at;
  } else {
    attributes_.back().name &= ~kLastAttribute;
  }
  attributes_.push_back(
      {names_.Intern(name) | kLastAttribute, offset, static_cast<std::uint32_t>(value.size())});
}

NodeId Tree::NewValueNode(NodeKind kind, std::string_view value) {
  const std::uint32_t offset = Store(value);
  return NewNode(kind, 0, offset, static_cast<std::uint32_t>(value.size()));
}

void Tree::Link(NodeId parent, NodeId previous, NodeId node) {
  if (previous == kNoNode) {
    SetFirstChild(parent, node);
  } else {
    nodes_[previous].next_sibling = node;
  }
}

void Tree::InsertAfter(NodeId parent, NodeId previous, NodeId node) {
  // The old successor is read before Link overwrites it, so no following sibling is lost.
  nodes_[node].next_sibling = previous == kNoNode ? FirstChild(parent) : NextSibling(previous);
  Link(parent, previous, node);
}

void Tree::ExtendValue(NodeId node, std::string_view more) {
  // The added text lands right after the node's value only when that value was the last thing
  // stored.
  Store(more);
  nodes_[node].b += static_cast<std::uint32_t>(more.size());
}

NodeId Tree::NewNode(NodeKind kind, std::uint32_t name, std::uint32_t a, std::uint32_t b) {
  const auto id = static_cast<NodeId>(nodes_.size());
  if (id == kNoNode) throw std::length_error("too many nodes");
  // The kind goes in the top three bits above the name: an element (kind 1) named 5 stores (1 <<
  // 29) | 5.
  nodes_.push_back({kNoNode, a, b, static_cast<std::uint32_t>(kind) << kKindShift | name});
  return id;
}

std::uint32_t Tree::Store(std::string_view text) {
  // The comparison subtracts rather than adds, so the test cannot wrap around.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() - chars_.size()) {
    throw std::length_error("document text too large");
  }
  const auto offset = static_cast<std::uint32_t>(chars_.size());
  chars_.append(text);
  return offset;
}

}  // namespace tvb::xml
