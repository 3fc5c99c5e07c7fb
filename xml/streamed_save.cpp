#include "xml/streamed_save.h"

#include <optional>

#include "text/ansi.h"
#include "xml/characters.h"
#include "xml/document_file.h"
#include "xml/encoded_output.h"
#include "xml/encoding_detection.h"
#include "xml/encodings.h"
#include "xml/markup_writer.h"
#include "xml/source_reading.h"

namespace tvb::xml {
namespace {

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

// The source, read up to the first place where new content goes.
struct OpenedSource {
  Encoding encoding;
  std::unique_ptr<SourceReading> reading;
  InsertionPlace place;
};

OpenedSource OpenSource(FileSystem& fs, const Path& path, std::string_view replaced) {
  std::string bytes = ReadDocument(fs, path);
  try {
    const DetectedEncoding detected = DetectEncoding(bytes);
    auto reading = std::make_unique<SourceReading>(std::move(bytes), detected, replaced);
    const std::optional<InsertionPlace> place = reading->Next();
    if (!place) {
      throw MissingChildError("El elemento raíz «" + reading->root_name() + "» del documento " +
                              ShowPath(path) + " no tiene ningún elemento «" +
                              std::string(replaced) + "».");
    }
    return {detected.encoding, std::move(reading), *place};
  } catch (const LoadError& e) {
    FailLoading(path, e);
  }
}

}  // namespace

struct StreamedSave::Impl {
  Impl(FileSystem& fs, const Path& source_path, std::string_view replaced_name,
       const Path& target_path)
      : path(source_path),
        target(target_path),
        replaced(replaced_name),
        source(OpenSource(fs, source_path, replaced_name)),
        file(fs, target_path),
        out(file, source.encoding),
        markup(out) {
    WritePrologue();
    Enter(source.place, true);
  }

  SourceReading& reading() { return *source.reading; }
  std::optional<InsertionPlace> NextPlace() {
    try {
      return reading().Next();
    } catch (const LoadError& e) {
      FailLoading(path, e);
    }
  }
  void RequireWriting() const {
    if (committed) throw Error("El documento " + ShowPath(target) + " ya está guardado");
  }

  void WritePrologue();
  // Copies the source up to byte `offset`, leaving out the element replaced.
  void CopyUntil(std::size_t offset);
  // Copies the source up to `place` and opens what the content goes into there:
  // with `content` the caller's, else nothing.
  void Enter(const InsertionPlace& place, bool content);
  // Ends the content at `place`.
  void Leave(const InsertionPlace& place);

  Path path, target;
  std::string replaced;
  OpenedSource source;
  AtomicFile file;
  EncodedOutput out;
  MarkupWriter markup;
  std::size_t copied = 0;        // the source's bytes before this one are written
  bool left_out_passed = false;  // the copy is past the element left out
  std::size_t fixed = 0;         // elements of the writer that the caller may not close
  bool wrote_content = false;
  bool committed = false;
  std::string checked_name, checked_attribute;  // ASCII names last found to be XML names
};

void StreamedSave::Impl::WritePrologue() {
  const std::optional<SourceDeclaration>& declaration = reading().declaration();
  if (declaration && DeclarationStates(declaration->encoding, source.encoding)) return;
  // None, or one that states another encoding: one that states the encoding
  // written, after the byte order mark.
  const std::size_t begin = declaration ? declaration->begin : reading().mark_size();
  markup.Source(reading().bytes().substr(0, begin));
  MarkupWriter::PseudoAttributes attributes = {
      {"version", declaration ? std::string_view(declaration->version) : "1.0"},
      {"encoding", DeclaredName(source.encoding)}};
  if (declaration && !declaration->standalone.empty()) {
    attributes.emplace_back("standalone", declaration->standalone);
  }
  markup.Declaration(attributes);
  if (!declaration) markup.LineBreak(0);
  copied = declaration ? declaration->end : begin;
}

void StreamedSave::Impl::CopyUntil(std::size_t offset) {
  const std::string_view bytes = reading().bytes();
  if (!left_out_passed) {
    const auto [left_out, after] = reading().left_out();
    markup.Source(bytes.substr(copied, left_out - copied));
    copied = after;
    left_out_passed = true;
  }
  markup.Source(bytes.substr(copied, offset - copied));
  copied = offset;
}

void StreamedSave::Impl::Enter(const InsertionPlace& place, bool content) {
  CopyUntil(place.offset);
  copied = place.resume;
  markup.Continue(place.depth, place.inline_content);
  switch (place.kind) {
    case InsertionPlace::Kind::kNewElement:
      markup.StartElement(replaced, false);
      if (!content) markup.EndElement();
      break;
    case InsertionPlace::Kind::kIntoEmptyTag:
      markup.Reopen(replaced);
      break;
    case InsertionPlace::Kind::kIntoElement:
      break;
  }
  fixed = markup.open_elements();
}

void StreamedSave::Impl::Leave(const InsertionPlace& place) {
  while (markup.open_elements() > 0) markup.EndElement();
  const bool wrote = place.kind != InsertionPlace::Kind::kIntoElement || wrote_content;
  if (place.line_break_after && wrote) markup.LineBreak(place.depth - 1);
}

StreamedSave::StreamedSave(FileSystem& fs, const Path& source, std::string_view replaced,
                           const Path& target)
    : impl_(std::make_unique<Impl>(fs, source, replaced, target)) {}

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
  impl_->wrote_content = true;
}

void StreamedSave::Close() {
  impl_->RequireWriting();
  if (impl_->markup.open_elements() <= impl_->fixed) {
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
  impl_->wrote_content = true;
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
  impl_->wrote_content = true;
  // Plain text is ASCII: the same bytes in ANSI and UTF-8.
  if (!shape.start_.empty() && IsPlainText(text)) {
    return impl_->markup.PlainLeaf(shape.start_, shape.end_, text);
  }
  std::string converted;
  impl_->markup.Leaf(shape.name_, shape.attribute_, shape.value_, AsUtf8(text, converted));
}

void StreamedSave::Commit() {
  Impl& impl = *impl_;
  impl.RequireWriting();
  impl.Leave(impl.source.place);
  // Where the content went into a later element, an empty new one goes last.
  while (const std::optional<InsertionPlace> place = impl.NextPlace()) {
    impl.Enter(*place, false);
    impl.Leave(*place);
  }
  impl.CopyUntil(impl.reading().bytes().size());
  impl.markup.Flush();
  impl.file.Commit();
  impl.committed = true;
}

void StreamedSave::CheckRestOfSource() {
  while (impl_->NextPlace()) {
  }
}

}  // namespace tvb::xml
