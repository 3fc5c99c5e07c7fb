// The reasons, in Spanish, for which the parser refuses a document.
#pragma once

#include <string>
#include <string_view>

#include "xml/document.h"

namespace tvb::xml {

// The reason for expat's error `code` (an XML_Error). `root_started` tells an
// unfinished document from one without root element. Where the parser stopped at
// a character, `at` holds the bytes from there on, in `encoding`: a character
// XML does not allow, or bytes the encoding cannot read, are named as such.
std::string ParseReason(int code, bool root_started, std::string_view at, Encoding encoding);

}  // namespace tvb::xml
