// The encoding of a document file, found before parsing as XML prescribes: the
// byte order mark decides; without one, the encoding the XML declaration names;
// without that, UTF-8. Only the encodings the tool reads pass: UTF-8 (with or
// without mark), UTF-16 with mark, ISO-8859-1 and Windows-1252 under their usual
// names.
#pragma once

#include <string_view>

#include "xml/internal/encodings.h"

namespace tvb::xml {

struct DetectedEncoding {
  Encoding encoding = Encoding::kUtf8;
  bool byte_order_mark = false;
  // The name under which the parser reads the document, or nullptr for UTF-16,
  // whose parser reads the mark and checks the declaration against it itself.
  const char* parser_name = "UTF-8";
};

// Throws LoadError for UTF-16 without byte order mark or with a surrogate out of
// its pair, an encoding the tool does not read, or a declaration that contradicts
// a UTF-8 byte order mark.
DetectedEncoding DetectEncoding(std::string_view bytes);

}  // namespace tvb::xml
