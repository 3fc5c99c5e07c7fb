// The school's exchange document as the export reads it: named lists under
// /SERVICIO/SALIDAS, each an element "listasal" whose "seq" attribute names it,
// whose records are its child elements "listasal". A record's value nodes are its
// child elements named "salida", in document order; other children do not count.
// A value is the node's text (all its text and CDATA descendants, whitespace-only
// ones included), trimmed of codes 0 to 32 at both ends and converted to ANSI
// text; a value node's name is its "dato" attribute, converted but not trimmed.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "xml/document.h"

namespace tvb {

// The lists of a source document that the export reads.
inline constexpr std::string_view kSourceListNames[] = {"MATERIAS", "TAREAS", "PROFESORES", "AULAS",
                                                        "CURSOS",   "GRUPOS", "INTERVALOS"};

class SourceRecord {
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
  SourceRecord(std::string_view list, std::size_t number) : list_(list), number_(number) {}
  void Add(xml::Element value);
  xml::Element ValueNode(std::size_t position) const;
  std::string_view list_;
  std::size_t number_;
  // The value nodes: a record's usual few in place, any further ones apart.
  static constexpr std::size_t kInPlace = 12;
  std::size_t count_ = 0;
  std::array<xml::Element, kInPlace> first_values_{};
  std::vector<xml::Element> further_values_;
};

class SourceList {
 public:
  std::string_view name() const { return name_; }
  std::size_t size() const { return records_.size(); }
  // Record `index` (from 0), with its value nodes collected.
  SourceRecord operator[](std::size_t index) const;

 private:
  friend class SourceDocument;
  SourceList(std::string_view name, std::optional<xml::ElementName> value_name,
             std::vector<xml::Element> records)
      : name_(name), value_name_(value_name), records_(std::move(records)) {}
  std::string_view name_;
  std::optional<xml::ElementName> value_name_;  // "salida", where the document has it
  std::vector<xml::Element> records_;
};

// Loads the document at `path` (see xml::Document::Load) as its lists are read:
// the value nodes' text whole.
xml::Document LoadSourceDocument(FileSystem& fs, const Path& path);

// The lists of a loaded document, which must outlive this view.
class SourceDocument {
 public:
  explicit SourceDocument(const xml::Document& document) : document_(document) {}

  const Path& path() const { return document_.path(); }

  // The records of the list named `seq`, in document order: `seq` is one of
  // kSourceListNames.
  SourceList List(std::string_view seq) const;
  // Whether the document has a list named `seq`, records or none.
  bool HoldsList(std::string_view seq) const;

 private:
  // Calls `visit` with every list named `seq`, in document order, until it
  // returns false.
  template <typename Visit>
  void ForEachList(std::string_view seq, Visit visit) const;
  const xml::Document& document_;
};

}  // namespace tvb
