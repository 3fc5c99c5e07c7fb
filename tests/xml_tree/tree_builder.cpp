#include "tests/xml_tree/tree_builder.h"

#include <expat.h>

#include <string>
#include <utility>

#include "tests/xml_tree/element_stack.h"
#include "xml/internal/expansion_meter.h"
#include "xml/internal/expat_parser.h"
#include "xml/internal/handler_guard.h"
#include "xml/internal/load_error.h"
#include "xml/internal/parse_reasons.h"

namespace tvb::xml {
namespace {

std::string_view View(const XML_Char* text) { return text ? std::string_view(text) : ""; }

class Builder {
 public:
  Builder(XML_Parser parser, Tree& tree, const ParserGuards& guards, std::size_t input,
          std::string_view value_element)
      : parser_(parser),
        tree_(tree),
        guards_(guards),
        guard_(parser),
        stack_(tree),
        value_name_(tree.NewElementName(value_element)),
        meter_(parser, input) {}

  void Install();
  // For a building that did not succeed: throws why it stopped.
  [[noreturn]] void Fail(const ExpatParser& parser) const { guard_.Fail(parser, root_started_); }

 private:
  static Builder& Of(void* self) { return *static_cast<Builder*>(self); }
  // Runs a handler's work under the building's guard.
  template <typename Work>
  static void Guarded(void* self, Work work) {
    Builder& builder = Of(self);
    builder.guard_.Run([&] { work(builder); });
  }

  void Stop(ParseFailure why) { guard_.Stop(std::move(why)); }
  // Stops the reading when entities have expanded beyond measure.
  void Within(bool within) {
    if (!within) Stop(ExpansionMeter::Exceeded());
  }

  void StartElement(const XML_Char* name, const XML_Char** attributes);
  void Text(std::string_view text);
  void StartCData();
  void SkippedEntity(std::string_view name, bool parameter);

  XML_Parser parser_;
  Tree& tree_;
  const ParserGuards& guards_;
  HandlerGuard guard_;
  ElementStack stack_;
  std::uint32_t value_name_;  // a value node keeps all its text
  bool root_started_ = false;
  ExpansionMeter meter_;
};

// The tree keeps elements, their attributes, text and CDATA sections: what a
// document's readers look up (document.h). Comments, processing instructions and the document type
// go by.
void Builder::Install() {
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(
      parser_,
      [](void* self, const XML_Char* name, const XML_Char** attributes) {
        Guarded(self, [&](Builder& b) { b.StartElement(name, attributes); });
      },
      [](void* self, const XML_Char*) { Guarded(self, [](Builder& b) { b.stack_.Close(); }); });
  XML_SetCharacterDataHandler(parser_, [](void* self, const XML_Char* text, int size) {
    Guarded(self,
            [&](Builder& b) { b.Text(std::string_view(text, static_cast<std::size_t>(size))); });
  });
  XML_SetCdataSectionHandler(
      parser_, [](void* self) { Guarded(self, [](Builder& b) { b.StartCData(); }); },
      [](void* self) { Guarded(self, [](Builder& b) { b.stack_.EndCData(); }); });
  XML_SetStartDoctypeDeclHandler(
      parser_, [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        Of(self).meter_.DocumentType();
      });
  XML_SetSkippedEntityHandler(parser_, [](void* self, const XML_Char* name, int parameter) {
    Guarded(self, [&](Builder& b) { b.SkippedEntity(View(name), parameter != 0); });
  });
}

void Builder::StartElement(const XML_Char* name, const XML_Char** attributes) {
  root_started_ = true;
  const NodeId element = tree_.NewElement(name);
  for (const XML_Char** at = attributes; *at; at += 2) tree_.AddAttribute(element, at[0], at[1]);
  Within(meter_.Element(attributes));
  stack_.Open(element, tree_.NameId(element) == value_name_);
}

void Builder::Text(std::string_view text) {
  stack_.Text(text);
  Within(meter_.Text(text.size()));
}

void Builder::StartCData() {
  stack_.StartCData();
  Within(meter_.CData());
}

void Builder::SkippedEntity(std::string_view name, bool parameter) {
  // After an unread parameter entity the declarations that follow are not
  // processed, as XML asks.
  if (parameter) return;
  // A declaration may lie where nothing is read: its text is not known.
  // Declared nowhere, in a document type with parameter entities, the reference
  // is a validity error, not a well-formedness one: it stands for no text.
  if (guards_.left_unread()) Stop(UnreadDeclaration(name));
}

}  // namespace

void BuildTree(FileBytes bytes, const DetectedEncoding& encoding, std::string_view value_element,
               Tree& tree) {
  ExpatParser parser(encoding);
  Builder builder(parser.get(), tree, parser.guards(), bytes.size(), value_element);
  builder.Install();
  tree.Reserve(bytes.size());
  const std::string_view held = parser.Take(std::move(bytes));
  if (XML_ParseBuffer(parser.get(), static_cast<int>(held.size()), XML_TRUE) != XML_STATUS_OK) {
    builder.Fail(parser);
  }
}

}  // namespace tvb::xml
