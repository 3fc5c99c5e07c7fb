#include "xml/parse_reasons.h"

#include <expat.h>

#include <cstdio>
#include <optional>

#include "text/ansi.h"
#include "text/utf8.h"
#include "xml/characters.h"
#include "xml/encodings.h"

namespace tvb::xml {
namespace {

std::string_view Reason(XML_Error code, bool root_started) {
  switch (code) {
    case XML_ERROR_NO_MEMORY:
      return "memoria insuficiente";
    case XML_ERROR_SYNTAX:
      return "error de sintaxis";
    case XML_ERROR_NO_ELEMENTS:
      return root_started ? "el documento termina sin cerrar todos sus elementos"
                          : "el documento no tiene elemento raíz";
    case XML_ERROR_INVALID_TOKEN:
      return "marcado o carácter no válido";
    case XML_ERROR_UNCLOSED_TOKEN:
      return "el documento termina dentro de una etiqueta o declaración";
    case XML_ERROR_PARTIAL_CHAR:
      return "el documento termina a mitad de un carácter";
    case XML_ERROR_TAG_MISMATCH:
      return "etiqueta de cierre que no corresponde";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
      return "atributo repetido en un elemento";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      return "texto o marcado después del elemento raíz";
    case XML_ERROR_PARAM_ENTITY_REF:
      return "referencia a una entidad de parámetro fuera de la declaración de tipo";
    case XML_ERROR_UNDEFINED_ENTITY:
      return "referencia a una entidad no declarada";
    case XML_ERROR_RECURSIVE_ENTITY_REF:
      return "referencia recursiva a una entidad";
    case XML_ERROR_ASYNC_ENTITY:
      return "una entidad termina a mitad de un elemento o marcado";
    case XML_ERROR_BAD_CHAR_REF:
      return "referencia a un carácter que XML no admite";
    case XML_ERROR_BINARY_ENTITY_REF:
      return "referencia a una entidad no analizable";
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
      return "referencia a una entidad externa en el valor de un atributo";
    case XML_ERROR_MISPLACED_XML_PI:
      return "la declaración XML no está al principio del documento";
    case XML_ERROR_UNKNOWN_ENCODING:
      return "codificación desconocida";
    case XML_ERROR_INCORRECT_ENCODING:
      return "la codificación declarada no es la del documento";
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      return "sección CDATA sin terminar";
    case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
      return "referencia a una entidad externa, que no se lee";
    case XML_ERROR_NOT_STANDALONE:
      return "el documento no es autónomo";
    case XML_ERROR_ENTITY_DECLARED_IN_PE:
      return "entidad declarada dentro de una entidad de parámetro";
    case XML_ERROR_INCOMPLETE_PE:
      return "entidad de parámetro incompleta";
    case XML_ERROR_XML_DECL:
      return "declaración XML mal formada";
    case XML_ERROR_TEXT_DECL:
      return "declaración de texto mal formada";
    case XML_ERROR_PUBLICID:
      return "identificador público no válido";
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
      return "las referencias a entidades se expanden más de lo admitido";
    default:
      return "";
  }
}

// The character at the start of `at`, or nullopt when its bytes are malformed.
std::optional<char32_t> CharacterAt(std::string_view at, Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8: {
      std::size_t i = 0;
      return NextCodePoint(at, i);
    }
    case Encoding::kUtf16LE:
    case Encoding::kUtf16BE: {
      std::size_t i = 0;
      return NextUtf16CodePoint(at, i, encoding == Encoding::kUtf16LE);
    }
    case Encoding::kLatin1:
      return static_cast<unsigned char>(at[0]);
    case Encoding::kWindows1252:
      return AnsiToCodePoint(static_cast<unsigned char>(at[0]));
  }
  return std::nullopt;
}

// A more telling reason for a refused character, when there is one.
std::string CharacterReason(std::string_view at, Encoding encoding) {
  if (at.empty()) return {};
  const std::optional<char32_t> cp = CharacterAt(at, encoding);
  const bool utf16 = encoding == Encoding::kUtf16LE || encoding == Encoding::kUtf16BE;
  if (!cp) return utf16 ? "secuencia UTF-16 no válida" : "secuencia UTF-8 no válida";
  if (*cp == 0) return "carácter nulo en el documento";
  if (IsXmlChar(*cp)) return {};
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*cp));
  return std::string("carácter no permitido en XML (") + code + ")";
}

}  // namespace

std::string ParseReason(int code, bool root_started, std::string_view at, Encoding encoding) {
  const auto error = static_cast<XML_Error>(code);
  const bool utf16 = encoding == Encoding::kUtf16LE || encoding == Encoding::kUtf16BE;
  const bool cut_short = error == XML_ERROR_UNCLOSED_TOKEN || error == XML_ERROR_PARTIAL_CHAR;
  if (utf16 && cut_short && at.size() % 2 == 1) {
    return "el archivo UTF-16 termina a mitad de un carácter";
  }
  if (error == XML_ERROR_INVALID_TOKEN || error == XML_ERROR_PARTIAL_CHAR) {
    if (std::string reason = CharacterReason(at, encoding); !reason.empty()) return reason;
  }
  const std::string_view reason = Reason(error, root_started);
  if (!reason.empty()) return std::string(reason);
  return "error del analizador XML: " + std::string(XML_ErrorString(error));
}

}  // namespace tvb::xml
