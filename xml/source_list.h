// The named lists of a source document and their records. A record's value nodes
// are its child elements named "salida", in document order; other children do not
// count. A value is the node's text (all its text and CDATA descendants,
// whitespace-only ones included), trimmed of codes 0 to 32 at both ends and
// converted to ANSI text; a value node's name is its "dato" attribute, converted
// but not trimmed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xml/document.h"

namespace tvb::xml {

class Tree;

class Record {
 public:
  // Number of value nodes.
  std::size_t Count() const { return count_; }
  // Value at `position` (from 0). A position the record lacks is an error naming
  // the list, the record's number (from 1, in document order) and the position.
  std::string Value(std::size_t position) const;
  // The "dato" name of the value node at `position`; nullopt when it has none.
  std::optional<std::string> Name(std::size_t position) const;

 private:
  friend class SourceList;
  Record(std::string_view list, std::size_t number, const Tree& tree)
      : list_(list), number_(number), tree_(&tree) {}
  void Add(std::uint32_t value);
  std::uint32_t ValueNode(std::size_t position) const;
  std::string_view list_;
  std::size_t number_;
  const Tree* tree_;
  // The value nodes: a record's usual few in place, any further ones apart.
  static constexpr std::size_t kInPlace = 12;
  std::size_t count_ = 0;
  std::array<std::uint32_t, kInPlace> first_values_{};
  std::vector<std::uint32_t> further_values_;
};

class SourceList {
 public:
  std::string_view name() const { return name_; }
  std::size_t size() const { return records_.size(); }
  // Record `index` (from 0), with its value nodes collected.
  Record operator[](std::size_t index) const;

 private:
  friend class Document;
  SourceList(std::string_view name, const Tree& tree, std::vector<std::uint32_t> records);
  std::string_view name_;
  const Tree* tree_;
  std::vector<std::uint32_t> records_;
  std::optional<std::uint32_t> value_name_;  // the number of "salida" in the tree
};

}  // namespace tvb::xml
