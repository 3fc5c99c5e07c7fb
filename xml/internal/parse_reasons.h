// The reasons, in Spanish, for which the parser refuses a document: one for
// every error code of expat, none left in expat's English.
#pragma once

#include <string>
#include <string_view>

#include "xml/internal/encodings.h"
#include "xml/internal/load_error.h"

namespace tvb::xml {

struct ParseFailure {
  std::string reason;
  LoadFault fault;
};

// Expat's error `code` (an XML_Error) in Spanish, and who can put it right. A
// code this table does not know (a later expat's) is named by its number.
ParseFailure ExpatError(int code);

// The reason for expat's error `code`. `root_started` tells an unfinished
// document from one without root element. Where the parser stopped at a
// character, `at` holds the bytes from there on, in `encoding`: a character XML
// does not allow, or bytes the encoding cannot read, are named as such.
ParseFailure ParseReason(int code, bool root_started, std::string_view at, Encoding encoding);

// The reason for refusing a reference to the entity `name`, declared nowhere
// that was read, where declarations may lie in what is not read (the external
// subset or an external parameter entity): its text is not known.
ParseFailure UnreadDeclaration(std::string_view name);

}  // namespace tvb::xml
