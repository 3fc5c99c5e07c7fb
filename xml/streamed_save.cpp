#include "xml/streamed_save.h"

#include "text/ansi.h"
#include "text/error.h"
#include "xml/characters.h"
#include "xml/document_impl.h"
#include "xml/encoded_output.h"
#include "xml/markup_writer.h"
#include "xml/tree_writer.h"

namespace tvb::xml {
namespace {

[[noreturn]] void FailReceiver(const Path& document) {
  throw Error("El elemento que recibe el contenido no es un elemento del documento " +
              ShowPath(document));
}

// `ansi` as UTF-8: the text itself when it is all ASCII (the same bytes in both),
// else its conversion, kept in `converted`.
std::string_view AsUtf8(std::string_view ansi, std::string& converted) {
  unsigned char any = 0;
  for (const char c : ansi) any |= static_cast<unsigned char>(c);
  if (any < 0x80) return ansi;
  converted = AnsiToUtf8(ansi);
  return converted;
}

// An element or attribute name as UTF-8, refused unless it is an XML name: the
// saved document must stay well-formed. An empty attribute name means none.
std::string_view NameAsUtf8(std::string_view ansi, std::string& converted, bool attribute = false) {
  const std::string_view name = AsUtf8(ansi, converted);
  if (!IsXmlName(name) && !(attribute && name.empty())) {
    throw Error("«" + std::string(name) + "» no es un nombre válido de elemento o atributo XML");
  }
  return name;
}

}  // namespace

struct StreamedSave::Impl {
  Impl(FileSystem& fs, const Document::Impl& doc, const Path& target)
      : target(target),
        file(fs, target),
        out(file, doc.encoding, doc.byte_order_mark),
        markup(out),
        tree(markup, doc.tree, doc.encoding) {}

  // Streamed elements are the ones opened beyond the document's own.
  bool InsideStreamed() const { return markup.open_elements() > document_depth; }
  void RequireWriting() const {
    if (committed) throw Error("El documento " + ShowPath(target) + " ya está guardado");
  }

  Path target;
  AtomicFile file;
  EncodedOutput out;
  MarkupWriter markup;
  TreeWriter tree;
  std::size_t document_depth = 0;
  bool committed = false;
  std::string checked_name, checked_attribute;  // ASCII names last found to be XML names
};

StreamedSave::StreamedSave(FileSystem& fs, Document& doc, Element receiver, const Path& target) {
  const Document::Impl& loaded = *doc.impl_;
  if (receiver.document_ != &loaded || loaded.tree.Kind(receiver.node_) != NodeKind::kElement) {
    FailReceiver(loaded.path);
  }
  impl_ = std::make_unique<Impl>(fs, loaded, target);
  if (!impl_->tree.WriteUntilEndOf(receiver.node_)) FailReceiver(loaded.path);
  impl_->document_depth = impl_->markup.open_elements();
}

StreamedSave::~StreamedSave() = default;

void StreamedSave::Open(std::string_view name, std::string_view attribute, std::string_view value) {
  impl_->RequireWriting();
  std::string converted[3];
  // The same names come again and again: those checked last need no new check.
  const bool checked =
      !name.empty() && name == impl_->checked_name && attribute == impl_->checked_attribute;
  const std::string_view element = checked ? name : NameAsUtf8(name, converted[0]);
  const std::string_view attribute_name =
      checked ? attribute : NameAsUtf8(attribute, converted[1], true);
  if (!checked && converted[0].empty() && converted[1].empty()) {
    impl_->checked_name = name;  // ASCII: the same bytes as their UTF-8
    impl_->checked_attribute = attribute;
  }
  impl_->markup.StartElement(element, false);
  if (!attribute.empty()) impl_->markup.Attribute(attribute_name, AsUtf8(value, converted[2]));
}

void StreamedSave::Close() {
  impl_->RequireWriting();
  if (!impl_->InsideStreamed()) {
    throw Error("No queda ningún elemento abierto al guardar " + ShowPath(impl_->target));
  }
  impl_->markup.EndElement();
}

void StreamedSave::Leaf(std::string_view name, std::string_view attribute, std::string_view value,
                        std::string_view text) {
  impl_->RequireWriting();
  std::string converted[4];
  impl_->markup.Leaf(NameAsUtf8(name, converted[0]), NameAsUtf8(attribute, converted[1], true),
                     AsUtf8(value, converted[2]), AsUtf8(text, converted[3]));
}

StreamedSave::LeafShape::LeafShape(std::string_view name, std::string_view attribute,
                                   std::string_view value) {
  std::string converted;
  name_ = NameAsUtf8(name, converted);
  attribute_ = NameAsUtf8(attribute, converted, true);
  value_ = AsUtf8(value, converted);
  const bool plain = MarkupWriter::IsPlainName(name_) && MarkupWriter::IsPlainName(attribute_) &&
                     IsPlainAttributeValue(value_);
  if (!plain) return;
  start_ = "<" + name_;
  if (!attribute_.empty()) start_ += " " + attribute_ + "=\"" + value_ + "\"";
  start_ += ">";
  end_ = "</" + name_ + ">";
}

void StreamedSave::Leaf(const LeafShape& shape, std::string_view text) {
  impl_->RequireWriting();
  // Plain text is ASCII: the same bytes in ANSI and UTF-8.
  if (!shape.start_.empty() && IsPlainText(text)) {
    return impl_->markup.PlainLeaf(shape.start_, shape.end_, text);
  }
  std::string converted;
  impl_->markup.Leaf(shape.name_, shape.attribute_, shape.value_, AsUtf8(text, converted));
}

void StreamedSave::Commit() {
  impl_->RequireWriting();
  while (impl_->InsideStreamed()) impl_->markup.EndElement();
  impl_->tree.WriteRest();
  impl_->markup.Finish();
  impl_->file.Commit();
  impl_->committed = true;
}

}  // namespace tvb::xml
