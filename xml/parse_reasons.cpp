/*
 * Turns expat's error codes into Spanish reasons, each paired with a LoadFault. ExpatError looks
 * the code up in kExpatErrors, which is indexed by XML_Error. ParseReason first tries sharper
 * wordings, drawn from the bytes where the parser stopped and from whether the root had started,
 * and falls back to ExpatError. UnreadDeclaration words a reference to an entity whose declaration
 * lies in what was not read.
 */
#include "xml/internal/parse_reasons.h"

#include <expat.h>

#include <cstdio>
#include <iterator>
#include <optional>

#include "text/ansi.h"
#include "text/utf8.h"
#include "xml/internal/characters.h"
#include "xml/internal/encodings.h"

namespace tvb::xml {
namespace {

// Short names that keep each of the table's rows brief.
constexpr LoadFault kDocument = LoadFault::kDocument;
constexpr LoadFault kTool = LoadFault::kTool;

// The reason refers to a string literal, so the table can be constexpr and owns no strings.
struct Entry {
  std::string_view reason;
  LoadFault fault;
};

// Indexed by XML_Error. The errors of the parser's own use (a state, an
// argument, a suspension asked for wrongly) are faults of the tool; the
// namespace errors come only from a parser that reads namespaces, which this
// tool does not create, but are worded all the same.
constexpr Entry kExpatErrors[] = {
    /* XML_ERROR_NONE */ {"ningún error", kTool},
    /* XML_ERROR_NO_MEMORY */ {"memoria insuficiente", LoadFault::kMemory},
    /* XML_ERROR_SYNTAX */ {"error de sintaxis", kDocument},
    /* XML_ERROR_NO_ELEMENTS */ {"el documento no tiene elemento raíz", kDocument},
    /* XML_ERROR_INVALID_TOKEN */ {"marcado o carácter no válido", kDocument},
    /* XML_ERROR_UNCLOSED_TOKEN */
    {"el documento termina dentro de una etiqueta o declaración", kDocument},
    /* XML_ERROR_PARTIAL_CHAR */ {"el documento termina a mitad de un carácter", kDocument},
    /* XML_ERROR_TAG_MISMATCH */ {"etiqueta de cierre que no corresponde", kDocument},
    /* XML_ERROR_DUPLICATE_ATTRIBUTE */ {"atributo repetido en un elemento", kDocument},
    /* XML_ERROR_JUNK_AFTER_DOC_ELEMENT */
    {"texto o marcado después del elemento raíz", kDocument},
    /* XML_ERROR_PARAM_ENTITY_REF */
    {"referencia a una entidad de parámetro fuera de la declaración de tipo", kDocument},
    /* XML_ERROR_UNDEFINED_ENTITY */ {"referencia a una entidad no declarada", kDocument},
    /* XML_ERROR_RECURSIVE_ENTITY_REF */ {"referencia recursiva a una entidad", kDocument},
    /* XML_ERROR_ASYNC_ENTITY */
    {"una entidad termina a mitad de un elemento o marcado", kDocument},
    /* XML_ERROR_BAD_CHAR_REF */ {"referencia a un carácter que XML no admite", kDocument},
    /* XML_ERROR_BINARY_ENTITY_REF */ {"referencia a una entidad no analizable", kDocument},
    /* XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF */
    {"referencia a una entidad externa en el valor de un atributo", kDocument},
    /* XML_ERROR_MISPLACED_XML_PI */
    {"la declaración XML no está al principio del documento", kDocument},
    /* XML_ERROR_UNKNOWN_ENCODING */ {"codificación desconocida", kDocument},
    /* XML_ERROR_INCORRECT_ENCODING */
    {"la codificación declarada no es la del documento", kDocument},
    /* XML_ERROR_UNCLOSED_CDATA_SECTION */ {"sección CDATA sin terminar", kDocument},
    /* XML_ERROR_EXTERNAL_ENTITY_HANDLING */
    {"referencia a una entidad externa, que no se lee", kDocument},
    /* XML_ERROR_NOT_STANDALONE */ {"el documento no es autónomo", kDocument},
    /* XML_ERROR_UNEXPECTED_STATE */ {"el analizador XML ha llegado a un estado inesperado", kTool},
    /* XML_ERROR_ENTITY_DECLARED_IN_PE */
    {"entidad declarada dentro de una entidad de parámetro", kDocument},
    /* XML_ERROR_FEATURE_REQUIRES_XML_DTD */
    {"el analizador XML no tiene la lectura de declaraciones de tipo que se le pide", kTool},
    /* XML_ERROR_CANT_CHANGE_FEATURE_ONCE_PARSING */
    {"se ha querido cambiar una opción del analizador XML con la lectura empezada", kTool},
    /* XML_ERROR_UNBOUND_PREFIX */ {"prefijo de espacio de nombres no declarado", kDocument},
    /* XML_ERROR_UNDECLARING_PREFIX */
    {"se anula la declaración de un prefijo de espacio de nombres", kDocument},
    /* XML_ERROR_INCOMPLETE_PE */ {"entidad de parámetro incompleta", kDocument},
    /* XML_ERROR_XML_DECL */ {"declaración XML mal formada", kDocument},
    /* XML_ERROR_TEXT_DECL */ {"declaración de texto mal formada", kDocument},
    /* XML_ERROR_PUBLICID */ {"identificador público no válido", kDocument},
    /* XML_ERROR_SUSPENDED */ {"la lectura del documento está en pausa", kTool},
    /* XML_ERROR_NOT_SUSPENDED */ {"la lectura del documento no estaba en pausa", kTool},
    /* XML_ERROR_ABORTED */ {"la lectura del documento se ha interrumpido", kTool},
    /* XML_ERROR_FINISHED */ {"la lectura del documento ya había terminado", kTool},
    /* XML_ERROR_SUSPEND_PE */
    {"no se puede poner en pausa la lectura dentro de una entidad de parámetro", kTool},
    /* XML_ERROR_RESERVED_PREFIX_XML */
    {"el prefijo «xml» está reservado: no se puede declarar con otro espacio de nombres ni "
     "anular",
     kDocument},
    /* XML_ERROR_RESERVED_PREFIX_XMLNS */
    {"el prefijo «xmlns» está reservado: no se puede declarar ni anular", kDocument},
    /* XML_ERROR_RESERVED_NAMESPACE_URI */
    {"el nombre de un espacio de nombres reservado se liga a otro prefijo", kDocument},
    /* XML_ERROR_INVALID_ARGUMENT */ {"el analizador XML ha recibido un dato no válido", kTool},
    /* XML_ERROR_NO_BUFFER */
    {"el analizador XML no tiene preparada la memoria donde leer", kTool},
    /* XML_ERROR_AMPLIFICATION_LIMIT_BREACH */
    {"las referencias a entidades se expanden más de lo admitido", kDocument},
    /* XML_ERROR_NOT_STARTED (expat 2.6.4, in Debian 12's 2.5 by a fix) */
    {"la lectura del documento no había empezado", kTool},
};
// The table follows the order of the enumeration.
static_assert(XML_ERROR_AMPLIFICATION_LIMIT_BREACH == 43);

// The character at the start of `at`, or nullopt when its bytes are malformed.
std::optional<char32_t> CharacterAt(std::string_view at, Encoding encoding) {
  // Only the first character of at is decoded, from offset 0; the advanced index is discarded.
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
      // In Latin-1 each byte is its own code point, so this case never yields nullopt.
      return static_cast<unsigned char>(at[0]);
    case Encoding::kWindows1252:
      return AnsiToCodePoint(static_cast<unsigned char>(at[0]));
  }
  // Reached only for an Encoding value the switch does not name.
  return std::nullopt;
}

// A more telling reason for a refused character, when there is one.
std::string CharacterReason(std::string_view at, Encoding encoding) {
  // With no bytes left there is no character to name, so the generic reason stands.
  if (at.empty()) return {};
  const std::optional<char32_t> cp = CharacterAt(at, encoding);
  const bool utf16 = encoding == Encoding::kUtf16LE || encoding == Encoding::kUtf16BE;
  // Malformed bytes are worded by encoding family: UTF-16 for either byte order, and UTF-8 for
  // every other encoding.
  if (!cp) return utf16 ? "secuencia UTF-16 no válida" : "secuencia UTF-8 no válida";
  // NUL gets its own wording, ahead of the general check of allowed characters.
  if (*cp == 0) return "carácter nulo en el documento";
  // A character XML admits gives no sharper reason; the empty string tells ParseReason to fall
  // back.
  if (IsXmlChar(*cp)) return {};
  char code[16];
  // At least four uppercase hex digits: 0x1 gives "U+0001". The 16 bytes hold "U+", up to eight
  // digits and the terminator.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*cp));
  return std::string("carácter no permitido en XML (") + code + ")";
}

}  // namespace

ParseFailure ExpatError(int code) {
  // The table holds codes 0 to 44. A negative code, or one of 45 or more, is named by its number
  // and counted as the tool's fault: code 45 gives "error del analizador XML número 45".
  if (code >= 0 && static_cast<std::size_t>(code) < std::size(kExpatErrors)) {
    const Entry& entry = kExpatErrors[code];
    return {std::string(entry.reason), entry.fault};
  }
  return {"error del analizador XML número " + std::to_string(code), kTool};
}

ParseFailure ParseReason(int code, bool root_started, std::string_view at, Encoding encoding) {
  const auto error = static_cast<XML_Error>(code);
  const bool utf16 = encoding == Encoding::kUtf16LE || encoding == Encoding::kUtf16BE;
  const bool cut_short = error == XML_ERROR_UNCLOSED_TOKEN || error == XML_ERROR_PARTIAL_CHAR;
  // An odd number of bytes from the stop to the end means the UTF-16 file is cut inside a code
  // unit: with 3 bytes, the last one has no partner.
  if (utf16 && cut_short && at.size() % 2 == 1) {
    return {"el archivo UTF-16 termina a mitad de un carácter", kDocument};
  }
  // Only these two errors stop at a character, so only they look at the first character of at for
  // a sharper reason.
  if (error == XML_ERROR_INVALID_TOKEN || error == XML_ERROR_PARTIAL_CHAR) {
    if (std::string reason = CharacterReason(at, encoding); !reason.empty()) {
      return {std::move(reason), kDocument};
    }
  }
  // Expat reports a document that ends with elements still open under the same code as one with no
  // root; root_started separates the two.
  if (error == XML_ERROR_NO_ELEMENTS && root_started) {
    return {"el documento termina sin cerrar todos sus elementos", kDocument};
  }
  // Every other case keeps the table's wording and fault for the code.
  return ExpatError(code);
}

ParseFailure UnreadDeclaration(std::string_view name) {
  // The entity's name is quoted with « » inside the Spanish sentence, and the fault is the
  // document's.
  return {"referencia a la entidad «" + std::string(name) +
              "», cuya declaración queda fuera de lo que se lee del documento",
          kDocument};
}

}  // namespace tvb::xml
