/*
 * Wraps an expat parser for one document. It creates the parser under the detected encoding's
 * name, copies each piece of the file into the parser's own buffer, and turns a stop into a
 * LoadError with the line and column where it happened.
 */
#include "xml/internal/expat_parser.h"

#include <cstring>

namespace tvb::xml {

// The guards are installed before any byte is parsed. A null parser_name, given for UTF-16, leaves
// expat to read the byte order mark.
ExpatParser::ExpatParser(const DetectedEncoding& encoding)
    : encoding_(encoding), parser_(XML_ParserCreate(encoding.parser_name)), guards_(encoding_) {
  if (!parser_) throw LoadError("memoria insuficiente", {}, LoadFault::kMemory);
  guards_.Install(parser_.get());
}

std::string_view ExpatParser::Take(FileBytes bytes) {
  if (bytes.empty()) throw LoadError("el archivo está vacío", {});
  if (bytes.size() > kPiece) {
    throw LoadError("el documento es demasiado grande para esta herramienta", {}, LoadFault::kTool);
  }
  void* buffer = XML_GetBuffer(parser_.get(), static_cast<int>(bytes.size()));
  if (!buffer) throw LoadError("memoria insuficiente", {}, LoadFault::kMemory);
  std::memcpy(buffer, bytes.data(), bytes.size());
  return {static_cast<const char*>(buffer), bytes.size()};
}

TextPosition ExpatParser::Position() const {
  TextPosition at{static_cast<std::size_t>(XML_GetCurrentLineNumber(parser_.get())),
                  static_cast<std::size_t>(XML_GetCurrentColumnNumber(parser_.get())) + 1};
  // Expat counts columns from 0, hence the +1. On the first line, one column is taken off when the
  // file begins with a byte order mark, so the mark does not count.
  if (encoding_.byte_order_mark && at.line == 1 && at.column > 1) --at.column;
  return at;
}

void ExpatParser::Fail(const std::optional<ParseFailure>& own, bool root_started) const {
  const TextPosition position = Position();
  // The program's own reason comes first, then a guard's refusal, and only then expat's error
  // code; every path throws.
  if (own) throw LoadError(own->reason, position, own->fault);
  if (guards_.refusal()) throw LoadError(*guards_.refusal(), position);
  // The bytes from where the parser stopped, still in its buffer.
  int offset = 0, size = 0;
  const char* context = XML_GetInputContext(parser_.get(), &offset, &size);
  const std::string_view at =
      context && offset >= 0 && offset < size
          ? std::string_view(context + offset, static_cast<std::size_t>(size - offset))
          : std::string_view();
  const ParseFailure failure =
      ParseReason(XML_GetErrorCode(parser_.get()), root_started, at, encoding_.encoding);
  throw LoadError(failure.reason, position, failure.fault);
}

}  // namespace tvb::xml
