// What entities add to a document as it is read, beyond the document's own
// bytes: a reading that keeps what it reads ends with an error before entities
// that expand beyond measure ("billion laughs") exhaust memory. Every such
// reading counts alike, so that one document is refused alike by each.
// Internal to this folder.
#pragma once

#include <expat.h>

#include <cstddef>

#include "xml/internal/parse_reasons.h"

namespace tvb::xml {

class ExpansionMeter {
 public:
  // For a parser reading a document of `input` bytes.
  ExpansionMeter(XML_Parser parser, std::size_t input);

  // `bytes` more of the document read, where it is read piece by piece.
  void AddInput(std::size_t bytes) { limit_ += bytes; }

  // The document has a document type: only then can entities be declared.
  void DocumentType() { has_document_type_ = true; }
  bool counting() const { return has_document_type_; }

  // Count an event; false once the expansion has gone past what is allowed, when
  // the reading must stop with Exceeded().
  // An element starting with `attributes` (the parser's name and value pairs).
  bool Element(const XML_Char** attributes);
  // Text of `size` bytes.
  bool Text(std::size_t size) { return Charge(kNodeBytes + size).within; }
  // The start of a CDATA section.
  bool CData() { return Charge(kNodeBytes).within; }

  static ParseFailure Exceeded();

 private:
  // What a node and an attribute cost a reading that keeps them.
  static constexpr std::size_t kNodeBytes = 16, kAttributeBytes = 12;
  struct Charged {
    bool from_entity;
    bool within;
  };
  // Counts the bytes of an event when they come from entities: every event after
  // the first at the same place in the document stems from an entity's
  // replacement text.
  Charged Charge(std::size_t bytes);
  bool Expand(std::size_t bytes);

  XML_Parser parser_;
  bool has_document_type_ = false;
  XML_Index last_index_ = -1;
  std::size_t expanded_ = 0;
  std::size_t limit_;
};

}  // namespace tvb::xml
