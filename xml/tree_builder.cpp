#include "xml/tree_builder.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/ansi.h"
#include "xml/encodings.h"
#include "xml/load_error.h"
#include "xml/parse_reasons.h"

namespace tvb::xml {
namespace {

// Bytes handed to the parser at a time.
constexpr std::size_t kChunk = std::size_t{1} << 24;
// Entities may add this much to the tree beyond what the document's own bytes
// hold, before the reading ends ("billion laughs").
constexpr std::size_t kExpansionAllowance = std::size_t{16} << 20;
// The parser's own guard: after 8 MiB, the bytes read through entities may not
// exceed the document's own bytes read so far.
constexpr float kMaximumAmplification = 2.0f;

struct FreeParser {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser>;

std::string_view View(const XML_Char* text) { return text ? std::string_view(text) : ""; }

// Where the parser is; it counts a byte order mark as a column of the first line.
TextPosition CurrentPosition(XML_Parser parser, const DetectedEncoding& encoding) {
  TextPosition at{static_cast<std::size_t>(XML_GetCurrentLineNumber(parser)),
                  static_cast<std::size_t>(XML_GetCurrentColumnNumber(parser)) + 1};
  if (encoding.byte_order_mark && at.line == 1 && at.column > 1) --at.column;
  return at;
}

class Builder {
 public:
  Builder(XML_Parser parser, Tree& tree, const DetectedEncoding& encoding, std::size_t input)
      : parser_(parser),
        tree_(tree),
        encoding_(encoding),
        expansion_limit_(kExpansionAllowance + input) {
    open_.push_back({Tree::kDocumentNode, kNoNode});
  }

  void Install();
  bool root_started() const { return root_started_; }
  // Why a handler refused the document, where one did.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  struct Open {
    NodeId node;
    NodeId last_child;
  };

  // Runs a handler's work; an exception cannot cross the parser, so it stops it.
  template <typename Work>
  static void Guarded(void* self, Work work) {
    auto& builder = *static_cast<Builder*>(self);
    if (builder.failure_) return;
    try {
      work(builder);
    } catch (const std::bad_alloc&) {
      builder.Stop("memoria insuficiente");
    } catch (const std::length_error&) {
      builder.Stop("el documento es demasiado grande");
    }
  }

  // Keeps the reason for the refusal; the parser's place when it ends says where.
  void Record(const std::string& reason);
  // The same, and ends the reading.
  void Stop(const std::string& reason);
  void Append(NodeId node);
  // Counts the tree bytes of an event when they come from entities: every event
  // after the first at the same place in the document stems from an entity's
  // replacement text. True when they do.
  bool Charge(std::size_t bytes);
  void Expand(std::size_t bytes);

  void StartElement(const XML_Char* name, const XML_Char** attributes);
  void EndElement();
  void Text(std::string_view text);
  void StartCData();
  void Comment(std::string_view text);
  void Instruction(std::string_view target, std::string_view data);
  void Declaration(const XML_Char* version, const XML_Char* encoding, int standalone);
  void Prolog(std::string_view markup);
  void EndDocumentType();
  bool ExternalEntity(const XML_Char* context, const XML_Char* system_id);
  void SkippedEntity(std::string_view name, bool parameter);
  bool UnknownEncoding(std::string_view name, XML_Encoding& info);

  XML_Parser parser_;
  Tree& tree_;
  const DetectedEncoding& encoding_;
  std::vector<Open> open_;
  NodeId text_ = kNoNode;  // the text or CDATA node that further text extends
  bool in_cdata_ = false;
  bool root_started_ = false;
  bool in_document_type_ = false;
  std::string document_type_;
  XML_Index last_index_ = -1;
  std::size_t expanded_ = 0;
  std::size_t expansion_limit_;
  std::optional<std::string> failure_;
};

void Builder::Install() {
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(
      parser_,
      [](void* self, const XML_Char* name, const XML_Char** attributes) {
        Guarded(self, [&](Builder& b) { b.StartElement(name, attributes); });
      },
      [](void* self, const XML_Char*) { Guarded(self, [](Builder& b) { b.EndElement(); }); });
  XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* text, int size) {
    Guarded(self,
            [&](Builder& b) { b.Text(std::string_view(text, static_cast<std::size_t>(size))); });
  });
  XML_SetCdataSectionHandler(
      parser_, [](void* self) { Guarded(self, [](Builder& b) { b.StartCData(); }); },
      [](void* self) {
        Guarded(self, [](Builder& b) {
          b.in_cdata_ = false;
          b.text_ = kNoNode;
        });
      });
  XML_SetCommentHandler(parser_, [](void* self, const XML_Char* text) {
    Guarded(self, [&](Builder& b) { b.Comment(View(text)); });
  });
  XML_SetProcessingInstructionHandler(
      parser_, [](void* self, const XML_Char* target, const XML_Char* data) {
        Guarded(self, [&](Builder& b) { b.Instruction(View(target), View(data)); });
      });
  XML_SetXmlDeclHandler(
      parser_, [](void* self, const XML_Char* version, const XML_Char* encoding, int standalone) {
        Guarded(self, [&](Builder& b) { b.Declaration(version, encoding, standalone); });
      });
  // The prolog's markup that no other handler takes: the document type.
  XML_SetDefaultHandlerExpand(parser_, [](void* self, const XML_Char* text, int size) {
    Guarded(self,
            [&](Builder& b) { b.Prolog(std::string_view(text, static_cast<std::size_t>(size))); });
  });
  XML_SetEndDoctypeDeclHandler(
      parser_, [](void* self) { Guarded(self, [](Builder& b) { b.EndDocumentType(); }); });
  XML_SetExternalEntityRefHandler(parser_,
                                  [](XML_Parser parser, const XML_Char* context, const XML_Char*,
                                     const XML_Char* system_id, const XML_Char*) -> int {
                                    bool read_on = false;
                                    Guarded(XML_GetUserData(parser), [&](Builder& b) {
                                      read_on = b.ExternalEntity(context, system_id);
                                    });
                                    return read_on ? XML_STATUS_OK : XML_STATUS_ERROR;
                                  });
  XML_SetSkippedEntityHandler(parser_, [](void* self, const XML_Char* name, int parameter) {
    Guarded(self, [&](Builder& b) { b.SkippedEntity(View(name), parameter != 0); });
  });
  XML_SetUnknownEncodingHandler(
      parser_,
      [](void* self, const XML_Char* name, XML_Encoding* info) -> int {
        bool known = false;
        Guarded(self, [&](Builder& b) { known = b.UnknownEncoding(View(name), *info); });
        return known ? XML_STATUS_OK : XML_STATUS_ERROR;
      },
      this);
  // Internal parameter entities are expanded; external ones and the external
  // subset reach ExternalEntity(), which reads none of them.
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_ALWAYS);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser_, kMaximumAmplification);
}

void Builder::Record(const std::string& reason) {
  if (!failure_) failure_ = reason;
}

void Builder::Stop(const std::string& reason) {
  Record(reason);
  XML_StopParser(parser_, XML_FALSE);
}

void Builder::Append(NodeId node) {
  Open& parent = open_.back();
  tree_.Link(parent.node, parent.last_child, node);
  parent.last_child = node;
}

bool Builder::Charge(std::size_t bytes) {
  const XML_Index at = XML_GetCurrentByteIndex(parser_);
  if (at != last_index_) {
    last_index_ = at;
    return false;
  }
  Expand(bytes);
  return true;
}

void Builder::Expand(std::size_t bytes) {
  expanded_ += bytes;
  if (expanded_ > expansion_limit_) {
    Stop("las referencias a entidades se expanden más de lo admitido");
  }
}

constexpr std::size_t kNodeBytes = 16, kAttributeBytes = 12;

void Builder::StartElement(const XML_Char* name, const XML_Char** attributes) {
  if (!root_started_) {
    root_started_ = true;
    XML_SetDefaultHandlerExpand(parser_, nullptr);
  }
  const NodeId element = tree_.NewElement(name);
  std::size_t attribute_bytes = 0;
  for (const XML_Char** at = attributes; *at; at += 2) {
    const std::string_view value(at[1]);
    tree_.AddAttribute(element, at[0], value);
    attribute_bytes += value.size() + kAttributeBytes;
  }
  if (!Charge(kNodeBytes + attribute_bytes)) {
    // Values longer than the tag came from entities, or are declared defaults.
    const auto tag = static_cast<std::size_t>(XML_GetCurrentByteCount(parser_));
    if (attribute_bytes > tag) Expand(attribute_bytes - tag);
  }
  Append(element);
  open_.push_back({element, kNoNode});
  text_ = kNoNode;
}

void Builder::EndElement() {
  open_.pop_back();
  text_ = kNoNode;
}

void Builder::Text(std::string_view text) {
  if (text_ != kNoNode) {
    tree_.ExtendValue(text_, text);
    Charge(text.size());
    return;
  }
  text_ = tree_.NewValueNode(in_cdata_ ? NodeKind::kCData : NodeKind::kText, text);
  Append(text_);
  Charge(kNodeBytes + text.size());
}

void Builder::StartCData() {
  in_cdata_ = true;
  text_ = tree_.NewValueNode(NodeKind::kCData, "");
  Append(text_);
  Charge(kNodeBytes);
}

void Builder::Comment(std::string_view text) {
  text_ = kNoNode;
  if (in_document_type_) {
    document_type_.append("<!--").append(text).append("-->");
    return;
  }
  Append(tree_.NewValueNode(NodeKind::kComment, text));
  Charge(kNodeBytes + text.size());
}

void Builder::Instruction(std::string_view target, std::string_view data) {
  text_ = kNoNode;
  if (in_document_type_) {
    document_type_.append("<?").append(target);
    if (!data.empty()) document_type_.append(" ").append(data);
    document_type_.append("?>");
    return;
  }
  Append(tree_.NewInstruction(target, data));
  Charge(kNodeBytes + data.size());
}

void Builder::Declaration(const XML_Char* version, const XML_Char* encoding, int standalone) {
  tree_.set_declaration({std::string(View(version)), std::string(View(encoding)),
                         standalone < 0 ? ""
                         : standalone   ? "yes"
                                        : "no"});
}

void Builder::Prolog(std::string_view markup) {
  if (in_document_type_) {
    document_type_.append(markup);
  } else if (markup.starts_with("<!")) {
    in_document_type_ = true;
    document_type_.assign(markup);
  }
}

void Builder::EndDocumentType() {
  document_type_.append(">");
  in_document_type_ = false;
  Append(tree_.NewValueNode(NodeKind::kDocumentType, document_type_));
  document_type_.clear();
}

bool Builder::ExternalEntity(const XML_Char* context, const XML_Char* system_id) {
  // Without context: the external subset or an external parameter entity, which
  // a processor that does not validate may leave unread.
  if (!context) return true;
  Record("referencia a la entidad externa «" + std::string(View(system_id)) + "», que no se lee");
  return false;
}

void Builder::SkippedEntity(std::string_view name, bool parameter) {
  // After an unread parameter entity the declarations that follow are not
  // processed, as XML asks; only a general entity left unexpanded is an error.
  if (parameter) return;
  Stop("referencia a la entidad «" + std::string(name) +
       "», que no se declara en el documento (su declaración no se lee)");
}

bool Builder::UnknownEncoding(std::string_view name, XML_Encoding& info) {
  if (encoding_.encoding == Encoding::kWindows1252 && name == "windows-1252") {
    for (int byte = 0; byte < 256; ++byte) {
      info.map[byte] = static_cast<int>(AnsiToCodePoint(static_cast<unsigned char>(byte)));
    }
    info.data = nullptr;
    info.convert = nullptr;
    info.release = nullptr;
    return true;
  }
  const std::string quoted = "«" + std::string(name) + "»";
  Record(EncodingNamed(name)
             ? "se declara la codificación " + quoted + " pero el documento está en UTF-16"
             : "la codificación " + quoted +
                   " no se admite (se admiten UTF-8, UTF-16, ISO-8859-1 y "
                   "Windows-1252)");
  return false;
}

[[noreturn]] void Fail(XML_Parser parser, const Builder& builder, std::string_view bytes,
                       const DetectedEncoding& encoding) {
  const TextPosition position = CurrentPosition(parser, encoding);
  if (builder.failure()) throw LoadError(*builder.failure(), position);
  const XML_Index index = XML_GetCurrentByteIndex(parser);
  const std::string_view at =
      index >= 0 && static_cast<std::size_t>(index) < bytes.size() ? bytes.substr(index) : "";
  throw LoadError(
      ParseReason(XML_GetErrorCode(parser), builder.root_started(), at, encoding.encoding),
      position);
}

}  // namespace

void BuildTree(std::string_view bytes, const DetectedEncoding& encoding, Tree& tree) {
  const Parser parser(XML_ParserCreate(encoding.parser_name));
  if (!parser) throw LoadError("memoria insuficiente", {});
  Builder builder(parser.get(), tree, encoding, bytes.size());
  builder.Install();
  tree.Reserve(bytes.size());
  std::size_t done = 0;
  do {
    const std::size_t size = std::min(kChunk, bytes.size() - done);
    const bool last = done + size == bytes.size();
    if (XML_Parse(parser.get(), bytes.data() + done, static_cast<int>(size), last) !=
        XML_STATUS_OK) {
      Fail(parser.get(), builder, bytes, encoding);
    }
    done += size;
  } while (done < bytes.size());
}

}  // namespace tvb::xml
