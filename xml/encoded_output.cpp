#include "xml/internal/encoded_output.h"

#include <cstdio>
#include <optional>

#include "text/ansi.h"
#include "text/error.h"
#include "text/utf8.h"
#include "xml/internal/characters.h"

namespace tvb::xml {
namespace {

// The escape of a character in text or an attribute value, or empty.
std::string_view EscapeOf(char32_t cp, bool attribute) {
  switch (cp) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\r':
      return "&#13;";
    case '"':
      return attribute ? "&quot;" : "";
    case '\t':
      return attribute ? "&#9;" : "";
    case '\n':
      return attribute ? "&#10;" : "";
    default:
      return "";
  }
}

// ASCII that the context writes as it is: every encoding but UTF-16 gives it the
// same byte. Text escapes &, < and >; attribute values also ", tab and line feed.
// Names hold none of these.
constexpr bool WrittenAsIs(unsigned char c, bool text, bool attribute) {
  if (c == '\t' || c == '\n') return !attribute;
  if (c < 0x20 || c > 0x7E) return false;
  if ((text || attribute) && (c == '&' || c == '<' || c == '>')) return false;
  return !(attribute && c == '"');
}

// WrittenAsIs for every byte, as one table for names, text, and attribute
// values: the test runs for every byte of a result.
struct PlainBytes {
  bool name[256], text[256], attribute[256];
};
constexpr PlainBytes MakePlainBytes() {
  PlainBytes plain{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    plain.name[c] = WrittenAsIs(byte, false, false);
    plain.text[c] = WrittenAsIs(byte, true, false);
    plain.attribute[c] = WrittenAsIs(byte, false, true);
  }
  return plain;
}
constexpr PlainBytes kPlainBytes = MakePlainBytes();

// A document this tool cannot save as it was loaded: no fault of the user's.
constexpr std::string_view kAskForHelp =
    "Avise al responsable de informática y envíele el documento.";

std::string Hex(char32_t cp) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(cp));
  return digits;
}

bool AllPlain(std::string_view utf8, const bool* plain) {
  for (const char c : utf8) {
    if (!plain[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

}  // namespace

bool IsPlainText(std::string_view utf8) { return AllPlain(utf8, kPlainBytes.text); }
bool IsPlainAttributeValue(std::string_view utf8) { return AllPlain(utf8, kPlainBytes.attribute); }
const bool* PlainTextBytes() { return kPlainBytes.text; }
const bool* PlainAttributeBytes() { return kPlainBytes.attribute; }

EncodedOutput::EncodedOutput(AtomicFile& file, Encoding encoding)
    : file_(file), encoding_(encoding) {}

void EncodedOutput::Raw(std::string_view bytes) {
  // The source's long stretches go to the file without a copy in between.
  if (bytes.size() >= kFlushSize) {
    Flush();
    return file_.Write(bytes);
  }
  pending_.Append(bytes);
  FlushIfFull();
}

void EncodedOutput::Name(std::string_view utf8) { Write(utf8, Context::kName); }
void EncodedOutput::Text(std::string_view utf8) { Write(utf8, Context::kText); }
void EncodedOutput::AttributeValue(std::string_view utf8) { Write(utf8, Context::kAttribute); }

void EncodedOutput::PlainAscii(std::string_view ascii) {
  if (encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE) {
    PutAscii(ascii);
  } else {
    pending_.Append(ascii);
  }
  if (pending_.size() >= kFlushSize) Flush();
}

OutputBuffer* EncodedOutput::AsciiBuffer() {
  const bool utf16 = encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE;
  return utf16 ? nullptr : &pending_;
}

void EncodedOutput::Flush() {
  file_.Write(pending_.view());
  pending_.clear();
}

void EncodedOutput::Write(std::string_view utf8, Context context) {
  const bool ascii_as_is = encoding_ != Encoding::kUtf16LE && encoding_ != Encoding::kUtf16BE;
  const bool* plain = context == Context::kText        ? kPlainBytes.text
                      : context == Context::kAttribute ? kPlainBytes.attribute
                                                       : kPlainBytes.name;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (ascii_as_is) {
      // A run of plain ASCII goes out in one piece.
      const std::size_t start = i;
      while (i < utf8.size() && plain[static_cast<unsigned char>(utf8[i])]) ++i;
      pending_.Append(utf8.substr(start, i - start));
      if (i == utf8.size()) break;
    }
    const std::optional<char32_t> cp = NextCodePoint(utf8, i);
    WriteCharacter(cp && IsXmlChar(*cp) ? *cp : U'?', context);
  }
  FlushIfFull();
}

void EncodedOutput::WriteCharacter(char32_t cp, Context context) {
  if (context == Context::kText || context == Context::kAttribute) {
    const std::string_view escape = EscapeOf(cp, context == Context::kAttribute);
    if (!escape.empty()) return PutAscii(escape);
  }
  if (Encodable(cp)) return Put(cp);
  if (context == Context::kName) {
    throw Error("El nombre de un elemento o atributo tiene el carácter U+" + Hex(cp) +
                    ", que la codificación del documento no puede representar.",
                std::string(kAskForHelp));
  }
  PutReference(cp);
}

bool EncodedOutput::Encodable(char32_t cp) const {
  switch (encoding_) {
    case Encoding::kLatin1:
      return cp <= 0xFF;
    case Encoding::kWindows1252:
      // 1252 gives the bytes 0x80 to 0x9F to other characters, or none: no C1 control.
      if (cp >= 0x80 && cp <= 0x9F) return false;
      return AnsiToCodePoint(static_cast<unsigned char>(CodePointToAnsi(cp))) == cp;
    default:
      return true;
  }
}

void EncodedOutput::Put(char32_t cp) {
  switch (encoding_) {
    case Encoding::kUtf8: {
      std::string utf8;
      AppendUtf8(utf8, cp);
      return pending_.Append(utf8);
    }
    case Encoding::kLatin1:
      pending_ += static_cast<char>(cp);
      return;
    case Encoding::kWindows1252:
      pending_ += CodePointToAnsi(cp);
      return;
    case Encoding::kUtf16LE:
    case Encoding::kUtf16BE:
      break;
  }
  auto put_unit = [this](char32_t unit) {
    const char hi = static_cast<char>(unit >> 8);
    const char lo = static_cast<char>(unit & 0xFF);
    pending_ += encoding_ == Encoding::kUtf16LE ? lo : hi;
    pending_ += encoding_ == Encoding::kUtf16LE ? hi : lo;
  };
  if (cp < 0x10000) return put_unit(cp);
  put_unit(0xD800 + ((cp - 0x10000) >> 10));
  put_unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
}

void EncodedOutput::PutAscii(std::string_view ascii) {
  for (const char c : ascii) Put(static_cast<char32_t>(c));
}

void EncodedOutput::PutReference(char32_t cp) {
  PutAscii("&#" + std::to_string(static_cast<unsigned long>(cp)) + ";");
}

}  // namespace tvb::xml
