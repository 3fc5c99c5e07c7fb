#include "xml/tree_builder.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "xml/element_stack.h"
#include "xml/encodings.h"
#include "xml/load_error.h"
#include "xml/parse_reasons.h"
#include "xml/parser_guards.h"

namespace tvb::xml {
namespace {

// Bytes handed to the parser at a time: a document of any size this tool reads
// goes in one piece.
constexpr std::size_t kPiece = std::size_t{1} << 30;
// Entities may add this much to the tree beyond what the document's own bytes
// hold, before the reading ends ("billion laughs").
constexpr std::size_t kExpansionAllowance = std::size_t{16} << 20;
// What a node and an attribute cost the tree, for that count.
constexpr std::size_t kNodeBytes = 16, kAttributeBytes = 12;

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
  Builder(XML_Parser parser, Tree& tree, const ParserGuards& guards, Encoding encoding,
          std::size_t input, std::string_view unkept)
      : parser_(parser),
        tree_(tree),
        guards_(guards),
        encoding_(encoding),
        stack_(tree),
        value_name_(tree.NewElementName("salida")),
        unkept_(unkept),
        expansion_limit_(kExpansionAllowance + input) {}

  void Install();
  bool root_started() const { return root_started_; }
  // Why the building refused the document, where it did.
  const std::optional<ParseFailure>& failure() const { return failure_; }

 private:
  static Builder& Of(void* self) { return *static_cast<Builder*>(self); }
  // Runs a handler's work; an exception cannot cross the parser, so it stops it.
  template <typename Work>
  static void Guarded(void* self, Work work) {
    Builder& builder = Of(self);
    if (builder.failure_) return;
    try {
      work(builder);
    } catch (const std::bad_alloc&) {
      builder.Stop("memoria insuficiente", LoadFault::kMemory);
    } catch (const std::length_error&) {
      builder.Stop("el documento es demasiado grande para esta herramienta", LoadFault::kTool);
    }
  }

  void InstallContentHandlers();
  // While the content of the element not kept goes by: only its end matters.
  void InstallSkippingHandlers();
  void InstallPrologHandlers();

  void Stop(const std::string& reason, LoadFault fault = LoadFault::kDocument);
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
  void SkippedEntity(std::string_view name, bool parameter);

  XML_Parser parser_;
  Tree& tree_;
  const ParserGuards& guards_;
  Encoding encoding_;
  ElementStack stack_;
  std::uint32_t value_name_;  // "salida": a value node keeps all its text
  std::string_view unkept_;   // the child of the root whose content is not kept
  bool root_started_ = false;
  std::size_t depth_ = 0;          // of the open elements, the root's being 1
  bool skipping_ = false;          // inside the element not kept
  std::size_t skipped_depth_ = 0;  // of the open elements inside the one not kept
  bool in_document_type_ = false;
  bool has_document_type_ = false;
  XML_Index document_type_start_ = 0;
  XML_Index last_index_ = -1;
  std::size_t expanded_ = 0;
  std::size_t expansion_limit_;
  std::optional<ParseFailure> failure_;
};

void Builder::Install() {
  XML_SetUserData(parser_, this);
  InstallContentHandlers();
  InstallPrologHandlers();
  XML_SetSkippedEntityHandler(parser_, [](void* self, const XML_Char* name, int parameter) {
    Guarded(self, [&](Builder& b) { b.SkippedEntity(View(name), parameter != 0); });
  });
}

void Builder::InstallContentHandlers() {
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
      [](void* self) { Guarded(self, [](Builder& b) { b.stack_.EndCData(); }); });
  XML_SetCommentHandler(parser_, [](void* self, const XML_Char* text) {
    Guarded(self, [&](Builder& b) { b.Comment(View(text)); });
  });
  XML_SetProcessingInstructionHandler(
      parser_, [](void* self, const XML_Char* target, const XML_Char* data) {
        Guarded(self, [&](Builder& b) { b.Instruction(View(target), View(data)); });
      });
}

void Builder::InstallSkippingHandlers() {
  XML_SetElementHandler(
      parser_, [](void* self, const XML_Char*, const XML_Char**) { ++Of(self).skipped_depth_; },
      [](void* self, const XML_Char*) {
        Builder& b = Of(self);
        if (b.skipped_depth_ > 0) {
          --b.skipped_depth_;
          return;
        }
        b.skipping_ = false;
        b.InstallContentHandlers();
        Guarded(self, [](Builder& builder) { builder.EndElement(); });
      });
  XML_SetCharacterDataHandler(parser_, nullptr);
  XML_SetCdataSectionHandler(parser_, nullptr, nullptr);
  XML_SetCommentHandler(parser_, nullptr);
  XML_SetProcessingInstructionHandler(parser_, nullptr);
}

void Builder::InstallPrologHandlers() {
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
}

void Builder::Stop(const std::string& reason, LoadFault fault) {
  if (!failure_) failure_ = ParseFailure{reason, fault};
  XML_StopParser(parser_, XML_FALSE);
}

bool Builder::Charge(std::size_t bytes) {
  // Without a document type there are no entities but the five predefined ones.
  if (!has_document_type_) return false;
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
  if (!Charge(kNodeBytes + attribute_bytes) && has_document_type_) {
    // Values longer than the tag came from entities, or are declared defaults.
    const auto tag = static_cast<std::size_t>(XML_GetCurrentByteCount(parser_));
    if (attribute_bytes > tag) Expand(attribute_bytes - tag);
  }
  stack_.Open(element, tree_.NameId(element) == value_name_);
  if (++depth_ == 2 && !unkept_.empty() && unkept_ == name) {
    unkept_ = {};  // only the first
    skipping_ = true;
    InstallSkippingHandlers();
  }
}

void Builder::EndElement() {
  stack_.Close();
  --depth_;
}

void Builder::Text(std::string_view text) {
  stack_.Text(text);
  Charge(kNodeBytes + text.size());
}

void Builder::StartCData() {
  stack_.StartCData();
  Charge(kNodeBytes);
}

void Builder::Comment(std::string_view text) {
  if (in_document_type_) return;  // kept with the document type's own text
  stack_.Append(tree_.NewValueNode(NodeKind::kComment, text));
  Charge(kNodeBytes + text.size());
}

void Builder::Instruction(std::string_view target, std::string_view data) {
  if (in_document_type_) return;  // kept with the document type's own text
  stack_.Append(tree_.NewInstruction(target, data));
  Charge(kNodeBytes + data.size());
}

void Builder::Declaration(const XML_Char* version, const XML_Char* encoding, int standalone) {
  tree_.set_declaration({std::string(View(version)), std::string(View(encoding)),
                         standalone < 0 ? ""
                         : standalone   ? "yes"
                                        : "no"});
}

void Builder::Prolog(std::string_view markup) {
  if (!in_document_type_ && markup.starts_with("<!")) {
    in_document_type_ = true;
    has_document_type_ = true;
    document_type_start_ = XML_GetCurrentByteIndex(parser_);
  }
}

// The declaration is kept as written, from "<!DOCTYPE" to its ">", parameter
// entity references and all, as the parser's buffer still holds it.
void Builder::EndDocumentType() {
  in_document_type_ = false;
  int offset = 0, size = 0;
  const char* buffer = XML_GetInputContext(parser_, &offset, &size);
  const XML_Index buffer_start = XML_GetCurrentByteIndex(parser_) - offset;
  const XML_Index end = XML_GetCurrentByteIndex(parser_) + XML_GetCurrentByteCount(parser_);
  if (!buffer || document_type_start_ < buffer_start || end - buffer_start > size) {
    return Stop("la declaración de tipo de documento no cabe en lo que se lee de una vez",
                LoadFault::kTool);
  }
  const std::string_view written(buffer + (document_type_start_ - buffer_start),
                                 static_cast<std::size_t>(end - document_type_start_));
  stack_.Append(tree_.NewValueNode(NodeKind::kDocumentType, AsUtf8(written, encoding_)));
}

void Builder::SkippedEntity(std::string_view name, bool parameter) {
  // After an unread parameter entity the declarations that follow are not
  // processed, as XML asks.
  if (parameter) return;
  // A declaration may lie where nothing is read: its text is not known.
  if (guards_.left_unread()) {
    return Stop("referencia a la entidad «" + std::string(name) +
                "», cuya declaración queda fuera de lo que se lee del documento");
  }
  // Declared nowhere, in a document type with parameter entities: a validity
  // error, not a well-formedness one. The reference stays as written, unless it
  // lies in the content not kept.
  if (skipping_) return;
  stack_.AppendReference(tree_.NewValueNode(NodeKind::kEntityReference, name));
}

[[noreturn]] void Fail(XML_Parser parser, const Builder& builder, const ParserGuards& guards,
                       const DetectedEncoding& encoding) {
  const TextPosition position = CurrentPosition(parser, encoding);
  if (builder.failure()) {
    throw LoadError(builder.failure()->reason, position, builder.failure()->fault);
  }
  if (guards.refusal()) throw LoadError(*guards.refusal(), position);
  // The bytes from where the parser stopped, still in its buffer.
  int offset = 0, size = 0;
  const char* context = XML_GetInputContext(parser, &offset, &size);
  const std::string_view at =
      context && offset >= 0 && offset < size
          ? std::string_view(context + offset, static_cast<std::size_t>(size - offset))
          : std::string_view();
  const ParseFailure failure =
      ParseReason(XML_GetErrorCode(parser), builder.root_started(), at, encoding.encoding);
  throw LoadError(failure.reason, position, failure.fault);
}

}  // namespace

void BuildTree(std::string bytes, const DetectedEncoding& encoding, std::string_view unkept,
               Tree& tree) {
  const Parser parser(XML_ParserCreate(encoding.parser_name));
  if (!parser) throw LoadError("memoria insuficiente", {}, LoadFault::kMemory);
  ParserGuards guards(encoding);
  guards.Install(parser.get());
  Builder builder(parser.get(), tree, guards, encoding.encoding, bytes.size(), unkept);
  builder.Install();
  tree.Reserve(bytes.size());
  // The document goes to the parser's buffer in as few pieces as it takes: the
  // parser keeps count of lines between pieces, which costs as much again as
  // finding them. Each piece is given up as soon as the parser holds it.
  const std::size_t total = bytes.size();
  std::size_t done = 0;
  do {
    const std::size_t size = std::min(kPiece, total - done);
    const bool last = done + size == total;
    void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(size));
    if (!buffer) throw LoadError("memoria insuficiente", {}, LoadFault::kMemory);
    std::memcpy(buffer, bytes.data() + done, size);
    done += size;
    if (last) std::string().swap(bytes);
    if (XML_ParseBuffer(parser.get(), static_cast<int>(size), last) != XML_STATUS_OK) {
      Fail(parser.get(), builder, guards, encoding);
    }
  } while (done < total);
}

}  // namespace tvb::xml
