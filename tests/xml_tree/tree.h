// The tree of a loaded document: the document node, elements with their
// attributes in document order, text and CDATA sections. Built once from the
// parser's events (see tree_builder.h), read through Document and Element.
//
// Nodes live in one array and name each other by index; their texts lie in one
// character store and element names once each in a name table, so that a large
// document costs few, compact allocations. Strings are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tvb::xml {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFFu;

enum class NodeKind : std::uint8_t {
  kDocument,
  kElement,
  kText,
  kCData,
};

struct AttributeView {
  std::string_view name, value;
};

class Tree {
 public:
  static constexpr NodeId kDocumentNode = 0;

  Tree();
  // Room for the tree of a document of `bytes` bytes, asked for once.
  void Reserve(std::size_t bytes);

  NodeKind Kind(NodeId node) const {
    return static_cast<NodeKind>(nodes_[node].kind_and_name >> kKindShift);
  }
  NodeId FirstChild(NodeId node) const;
  NodeId NextSibling(NodeId node) const { return nodes_[node].next_sibling; }
  // An element's name.
  std::string_view Name(NodeId node) const { return names_.Text(NameOf(node)); }
  // The content of text or CDATA.
  std::string_view Value(NodeId node) const;

  // An element's attributes, in document order, through a cursor: `at` starts at
  // FirstAttribute(element) and Next() moves it on; kNoAttribute ends.
  static constexpr std::uint32_t kNoAttribute = 0xFFFFFFFFu;
  std::uint32_t FirstAttribute(NodeId element) const { return nodes_[element].b; }
  AttributeView AttributeAt(std::uint32_t at) const;
  std::uint32_t NextAttribute(std::uint32_t at) const;
  std::optional<std::string_view> AttributeValue(NodeId element, std::string_view name) const;

  // The root element, else kNoNode.
  NodeId RootElement() const;

  // Building. A node is made unlinked; Link() puts it after `previous`, the last
  // child of `parent` so far (kNoNode: none yet).
  NodeId NewElement(std::string_view name);
  // The number that elements named `name` carry, for quick comparison.
  std::uint32_t NewElementName(std::string_view name) { return names_.Intern(name); }
  std::uint32_t NameId(NodeId node) const { return NameOf(node); }
  // The number of an element name the document uses; nullopt for one it does not.
  std::optional<std::uint32_t> FindName(std::string_view name) const { return names_.Find(name); }
  // Adds an attribute to `element`, the node made last; attributes keep their order.
  void AddAttribute(NodeId element, std::string_view name, std::string_view value);
  NodeId NewValueNode(NodeKind kind, std::string_view value);
  void Link(NodeId parent, NodeId previous, NodeId node);
  // Puts `node` (unlinked) among `parent`'s children after `previous` (kNoNode:
  // first).
  void InsertAfter(NodeId parent, NodeId previous, NodeId node);
  // Lengthens the value of `node`, the node whose value was stored last.
  void ExtendValue(NodeId node, std::string_view more);

 private:
  // Element and attribute names, each stored once.
  class NameTable {
   public:
    std::uint32_t Intern(std::string_view name);
    std::optional<std::uint32_t> Find(std::string_view name) const;
    std::string_view Text(std::uint32_t id) const { return by_id_[id]; }

   private:
    std::uint32_t Add(std::string_view name);
    // A document uses few names, each many times: a small table remembers the
    // last name found per slot, so most lookups compare one name and hash none.
    static std::size_t Slot(std::string_view name) {
      if (name.empty()) return 0;
      return (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 +
              static_cast<unsigned char>(name.back())) %
             kRecent;
    }
    static constexpr std::size_t kRecent = 61;
    std::array<std::uint32_t, kRecent> recent_ = {};
    std::deque<std::string> storage_;  // a deque never moves what it holds
    std::vector<std::string_view> by_id_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
  };

  // 16 bytes: an element keeps its first child in `a` and first attribute in `b`;
  // other kinds keep their value's offset in `a` and size in `b`.
  struct Node {
    NodeId next_sibling;
    std::uint32_t a, b;
    std::uint32_t kind_and_name;
  };
  // The last attribute of an element carries kLastAttribute in its name.
  struct Attribute {
    std::uint32_t name;
    std::uint32_t value_offset, value_size;
  };
  static constexpr unsigned kKindShift = 29;
  static constexpr std::uint32_t kNameMask = (1u << kKindShift) - 1;
  static constexpr std::uint32_t kLastAttribute = 1u << 31;

  std::uint32_t NameOf(NodeId node) const { return nodes_[node].kind_and_name & kNameMask; }
  NodeId NewNode(NodeKind kind, std::uint32_t name, std::uint32_t a, std::uint32_t b);
  std::uint32_t Store(std::string_view text);
  void SetFirstChild(NodeId parent, NodeId child) { nodes_[parent].a = child; }

  std::vector<Node> nodes_;
  std::vector<Attribute> attributes_;
  std::string chars_;
  NameTable names_;
};

}  // namespace tvb::xml
