// The school's exchange document as the export reads it: named lists under
// /SERVICIO/SALIDAS, each an element "listasal" whose "seq" attribute names it,
// whose records are its child elements "listasal". A record's value nodes are its
// child elements named "salida", in document order; other children do not count.
// A value is the node's text (all its text and CDATA descendants, whitespace-only
// ones included), trimmed of codes 0 to 32 at both ends and converted to ANSI
// text; a value node's name is its "dato" attribute, converted but not trimmed.
//
// Loading keeps only that: the records of the lists the export reads, their
// values and names, in one store of ANSI text,
// read as the document streams by. The rest of the document is checked as any
// document is (xml/element_reader.h) and passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_system.h"

namespace tvb {

// The lists of a source document that the export reads.
inline constexpr std::string_view kSourceListNames[] = {"MATERIAS", "TAREAS", "PROFESORES", "AULAS",
                                                        "CURSOS",   "GRUPOS", "INTERVALOS"};

class SourceDocument;

namespace source_store {
// A piece of the document's store of text.
struct Span {
  std::uint32_t offset = 0, size = 0;
};
// A value node as the document keeps it.
struct ValueNode {
  Span value;
  Span name;
  bool named = false;
};
}  // namespace source_store

class SourceRecord {
 public:
  // Number of value nodes.
  std::size_t Count() const { return count_; }
  // Value at `position` (from 0), valid while the document lives. A position the
  // record lacks is an error naming the list, the record's number (from 1, in
  // document order) and the position.
  std::string_view Value(std::size_t position) const;
  // The "dato" name of the value node at `position`; nullopt when it has none.
  std::optional<std::string_view> Name(std::size_t position) const;

 private:
  friend class SourceList;
  using Node = source_store::ValueNode;
  SourceRecord(const SourceDocument& document, std::string_view list, std::size_t number,
               const Node* values, std::size_t count)
      : document_(&document), list_(list), number_(number), values_(values), count_(count) {}
  const Node& At(std::size_t position) const;

  const SourceDocument* document_;
  std::string_view list_;
  std::size_t number_;
  const Node* values_;
  std::size_t count_;
};

class SourceList {
 public:
  std::string_view name() const { return name_; }
  std::size_t size() const { return size_; }
  // Record `index` (from 0).
  SourceRecord operator[](std::size_t index) const;

 private:
  friend class SourceDocument;
  SourceList(const SourceDocument& document, std::size_t list, std::string_view name,
             std::size_t size)
      : document_(&document), list_(list), name_(name), size_(size) {}
  const SourceDocument* document_;
  std::size_t list_;
  std::string_view name_;
  std::size_t size_;
};

class SourceDocument {
 public:
  // Loads the document at `path`: throws Error, naming the file, for one that
  // does not load (see xml/element_reader.h).
  static SourceDocument Load(FileSystem& fs, const Path& path);

  const Path& path() const { return path_; }

  // The records of the list named `seq`, in document order: `seq` is one of
  // kSourceListNames. Two lists of one name give their records one after the other.
  SourceList List(std::string_view seq) const;
  // Whether the document has a list named `seq`, records or none.
  bool HoldsList(std::string_view seq) const;

 private:
  friend class SourceRecord;
  friend class SourceList;
  class Loader;
  using Span = source_store::Span;
  struct Record {
    std::uint32_t first_value = 0, count = 0;  // in values_
  };
  struct ListRecords {
    bool present = false;
    std::vector<Record> records;
  };

  explicit SourceDocument(Path path) : path_(std::move(path)) {}
  std::string_view Text(Span span) const { return {text_.data() + span.offset, span.size}; }

  Path path_;
  std::array<ListRecords, std::size(kSourceListNames)> lists_;
  std::vector<source_store::ValueNode> values_;
  std::string text_;  // every value and name kept, ANSI
};

// Loads the document at `path` as SourceDocument::Load does.
inline SourceDocument LoadSourceDocument(FileSystem& fs, const Path& path) {
  return SourceDocument::Load(fs, path);
}

}  // namespace tvb
