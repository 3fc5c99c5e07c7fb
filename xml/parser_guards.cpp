#include "xml/internal/parser_guards.h"

#include <new>
#include <string_view>

#include "text/ansi.h"
#include "xml/internal/encodings.h"

namespace tvb::xml {
namespace {

// The parser's own guard against entity amplification: after 8 MiB, the bytes
// read through entities may not exceed the document's own bytes read so far.
constexpr float kMaximumAmplification = 2.0f;

ParserGuards& Of(void* self) { return *static_cast<ParserGuards*>(self); }

}  // namespace

void ParserGuards::Install(XML_Parser parser) {
  XML_SetExternalEntityRefHandlerArg(parser, this);
  XML_SetExternalEntityRefHandler(
      parser,
      [](XML_Parser self, const XML_Char* context, const XML_Char*, const XML_Char* system_id,
         const XML_Char*) -> int {
        return Of(self).ExternalEntity(context, system_id) ? XML_STATUS_OK : XML_STATUS_ERROR;
      });
  XML_SetUnknownEncodingHandler(
      parser,
      [](void* self, const XML_Char* name, XML_Encoding* info) -> int {
        return Of(self).UnknownEncoding(name, *info) ? XML_STATUS_OK : XML_STATUS_ERROR;
      },
      this);
  // Internal parameter entities are expanded; external ones and the external
  // subset reach ExternalEntity(), which reads none of them.
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_ALWAYS);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaximumAmplification);
}

bool ParserGuards::ExternalEntity(const XML_Char* context, const XML_Char* system_id) {
  // Without context: the external subset or an external parameter entity, which
  // a processor that does not validate may leave unread; declarations after an
  // unread one are not processed, as XML asks.
  if (!context) {
    left_unread_ = true;
    return true;
  }
  try {
    refusal_ = "referencia a la entidad externa «" + std::string(system_id ? system_id : "") +
               "», que no se lee";
  } catch (const std::bad_alloc&) {
  }
  return false;
}

bool ParserGuards::UnknownEncoding(const XML_Char* name, XML_Encoding& info) {
  const std::string_view declared = name ? name : "";
  if (encoding_.encoding == Encoding::kWindows1252 && declared == "windows-1252") {
    for (int byte = 0; byte < 256; ++byte) {
      info.map[byte] = static_cast<int>(AnsiToCodePoint(static_cast<unsigned char>(byte)));
    }
    info.data = nullptr;
    info.convert = nullptr;
    info.release = nullptr;
    return true;
  }
  // Only a UTF-16 document, which the parser reads itself, can name another.
  try {
    const std::string quoted = "«" + std::string(declared) + "»";
    refusal_ = EncodingNamed(declared)
                   ? "se declara la codificación " + quoted + " pero el documento está en UTF-16"
                   : "la codificación " + quoted +
                         " no se admite (se admiten UTF-8, UTF-16, ISO-8859-1 y Windows-1252)";
  } catch (const std::bad_alloc&) {
  }
  return false;
}

}  // namespace tvb::xml
