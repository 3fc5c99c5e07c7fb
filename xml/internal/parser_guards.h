// What the parser is told besides building the tree: never to read an external
// entity or DTD, to refuse a reference to an external general entity, to read
// Windows-1252 (which expat does not know), to refuse any other encoding it
// does not know, and to stop entities that expand beyond measure.
#pragma once

#include <expat.h>

#include <optional>
#include <string>

#include "xml/internal/encoding_detection.h"

namespace tvb::xml {

class ParserGuards {
 public:
  explicit ParserGuards(const DetectedEncoding& encoding) : encoding_(encoding) {}
  ParserGuards(const ParserGuards&) = delete;
  ParserGuards& operator=(const ParserGuards&) = delete;

  void Install(XML_Parser parser);
  // Why a guard refused the document, where one did.
  const std::optional<std::string>& refusal() const { return refusal_; }
  // Whether the external subset or an external parameter entity went unread, so
  // that declarations may be missing.
  bool left_unread() const { return left_unread_; }

 private:
  bool ExternalEntity(const XML_Char* context, const XML_Char* system_id);
  bool UnknownEncoding(const XML_Char* name, XML_Encoding& info);

  const DetectedEncoding& encoding_;
  std::optional<std::string> refusal_;
  bool left_unread_ = false;
};

}  // namespace tvb::xml
