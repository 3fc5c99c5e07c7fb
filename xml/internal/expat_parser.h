// The expat parser of one document, set up as every reading in this folder
// needs it: created for the encoding found before parsing, with the guards of
// parser_guards.h, and able to say where it stopped and why, in Spanish.
// Internal to this folder: its headers outside it name no parser type.
#pragma once

#include <expat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "files/file_system.h"
#include "xml/internal/encoding_detection.h"
#include "xml/internal/load_error.h"
#include "xml/internal/parse_reasons.h"
#include "xml/internal/parser_guards.h"

namespace tvb::xml {

class ExpatParser {
 public:
  // Bytes handed to the parser at a time: a document of any size this tool reads
  // goes in one piece.
  static constexpr std::size_t kPiece = std::size_t{1} << 30;

  // Throws LoadError when the parser cannot be made.
  explicit ExpatParser(const DetectedEncoding& encoding);
  ExpatParser(const ExpatParser&) = delete;
  ExpatParser& operator=(const ExpatParser&) = delete;

  XML_Parser get() const { return parser_.get(); }
  const DetectedEncoding& encoding() const { return encoding_; }
  const ParserGuards& guards() const { return guards_; }

  // Moves `bytes` into the parser's own buffer in one piece, freeing them, and
  // returns where they lie there: they stay, unchanged, while the parser lives.
  // Parse the whole with XML_ParseBuffer(get(), size, XML_TRUE). An empty file, or
  // one of more than kPiece bytes, is an error.
  std::string_view Take(FileBytes bytes);

  // Where the parser is now, line and column from 1; a byte order mark is no
  // column of the first line.
  TextPosition Position() const;

  // Throws the LoadError for why the parser stopped: `own`, the reason a handler
  // stopped it for, where there is one; else a guard's refusal; else the
  // parser's own error. `root_started` tells an unfinished document from one
  // without root element.
  [[noreturn]] void Fail(const std::optional<ParseFailure>& own, bool root_started) const;

 private:
  struct FreeParser {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
  };

  DetectedEncoding encoding_;
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser_;
  ParserGuards guards_;
};

}  // namespace tvb::xml
