#include "xml/streamed_save.h"

#include <algorithm>
#include <optional>

#include "files/fingerprint.h"
#include "text/ansi.h"
#include "xml/internal/characters.h"
#include "xml/internal/document_file.h"
#include "xml/internal/encoded_output.h"
#include "xml/internal/encoding_detection.h"
#include "xml/internal/encodings.h"
#include "xml/internal/markup_writer.h"
#include "xml/internal/source_reading.h"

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

// The source, read.
struct OpenedSource {
  Encoding encoding;
  std::unique_ptr<SourceReading> reading;
};

OpenedSource OpenSource(FileSystem& fs, const Path& path, std::string_view replaced,
                        std::string_view value_element) {
  FileBytes bytes = ReadDocument(fs, path);
  try {
    const DetectedEncoding detected = DetectEncoding(bytes.view());
    auto reading =
        std::make_unique<SourceReading>(std::move(bytes), detected, replaced, value_element);
    if (reading->places().empty()) {
      throw MissingChildError("El elemento raíz «" + reading->root_name() + "» del documento " +
                              ShowPath(path) + " no tiene ningún elemento «" +
                              std::string(replaced) + "».");
    }
    return {detected.encoding, std::move(reading)};
  } catch (const LoadError& e) {
    FailLoading(path, e);
  }
}

}  // namespace

struct StreamedSave::Impl {
  Impl(FileSystem& fs, const Path& source_path, std::string_view replaced_name,
       const Path& target_path, std::string_view value_element)
      : path(source_path),
        target(target_path),
        replaced(replaced_name),
        source(OpenSource(fs, source_path, replaced_name, value_element)),
        file(fs, target_path),
        out(file, source.encoding),
        markup(out) {
    file.KeepFingerprint();
    WritePrologue();
    Enter(places().front(), true);
    // Every later place lies after the first: what is copied is not read again.
    source.reading->KeepFrom(copied);
  }

  const SourceReading& reading() const { return *source.reading; }
  const std::vector<InsertionPlace>& places() const { return reading().places(); }
  void RequireWriting() const {
    if (finished) throw Error("El documento " + ShowPath(target) + " ya está guardado");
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
  // Every byte written; and the copy in place.
  bool finished = false, committed = false;
  std::string checked_name, checked_attribute;  // ASCII names last found to be XML names
};

void StreamedSave::Impl::WritePrologue() {
  const std::optional<SourceDeclaration>& declaration = reading().declaration();
  if (declaration && DeclarationStates(declaration->encoding, source.encoding)) return;
  // None, or one that states another encoding: one that states the encoding
  // written, after the byte order mark.
  const std::size_t begin = declaration ? declaration->begin : reading().mark_size();
  markup.Source(reading().bytes(0, begin));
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
  if (!left_out_passed) {
    const auto [left_out, after] = reading().left_out();
    markup.Source(reading().bytes(copied, left_out));
    copied = after;
    left_out_passed = true;
    if (const std::optional<char> joined = reading().joined_after_left_out()) {
      markup.CharacterReference(static_cast<unsigned char>(*joined));
      copied += reading().unit();
    }
  }
  markup.Source(reading().bytes(copied, offset));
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
                           const Path& target, std::string_view value_element)
    : impl_(std::make_unique<Impl>(fs, source, replaced, target, value_element)) {}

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

// A leaf shape's names and value as UTF-8, and its tags where all three are
// plain ASCII.
struct StreamedSave::LeafShape::Form {
  std::string name, attribute, value;
  std::string start, end;
};

StreamedSave::LeafShape::LeafShape(std::string_view name, std::string_view attribute,
                                   std::string_view value) {
  auto form = std::make_shared<Form>();
  std::string converted;
  form->name = NameAsUtf8(name, converted);
  form->attribute = NameAsUtf8(attribute, converted, true);
  form->value = AsUtf8(value, converted);
  const bool plain = MarkupWriter::IsPlainName(form->name) &&
                     MarkupWriter::IsPlainName(form->attribute) &&
                     IsPlainAttributeValue(form->value);
  if (plain) {
    form->start = "<" + form->name;
    if (!form->attribute.empty()) form->start += " " + form->attribute + "=\"" + form->value + "\"";
    form->start += ">";
    form->end = "</" + form->name + ">";
  }
  form_ = std::move(form);
}

void StreamedSave::Leaf(const LeafShape& shape, std::string_view text) {
  impl_->RequireWriting();
  impl_->wrote_content = true;
  const LeafShape::Form& form = *shape.form_;
  // Plain text is ASCII: the same bytes in ANSI and UTF-8.
  if (!form.start.empty() && IsPlainText(text)) {
    return impl_->markup.PlainLeaf(form.start, form.end, text);
  }
  std::string converted;
  impl_->markup.Leaf(form.name, form.attribute, form.value, AsUtf8(text, converted));
}

// A record shape's names and value start as UTF-8, its leaves, and its tags but
// for the value's end where all is plain ASCII.
struct StreamedSave::RecordShape::Form {
  std::string name, attribute, value_start;
  std::vector<LeafShape> leaves;
  std::string start, end;
  // Where all is plain, its markup for one place (depth, inline or not), made
  // when it is first written there (see MarkupWriter::PlainRecord): the start
  // tag up to the value's end; each leaf's start, or the whole leaf where it is
  // empty, each after its line break and the first after the start tag's end;
  // each leaf's end tag; the element's end tag.
  struct Layout {
    std::size_t depth = 0;
    bool inline_content = false;
    std::string head, tail;
    std::vector<std::string> leaf_start, leaf_empty, leaf_end;
  };
  const Layout& LayoutAt(std::size_t depth, bool inline_content);
  std::optional<Layout> layout;  // a cache of what the shape gives
};

StreamedSave::RecordShape::RecordShape(std::string_view name, std::string_view attribute,
                                       std::string_view value_start, std::vector<LeafShape> leaves)
    : form_(std::make_unique<Form>()) {
  Form& form = *form_;
  form.leaves = std::move(leaves);
  std::string converted;
  form.name = NameAsUtf8(name, converted);
  form.attribute = NameAsUtf8(attribute, converted, true);
  form.value_start = AsUtf8(value_start, converted);
  const bool plain = !form.attribute.empty() && MarkupWriter::IsPlainName(form.name) &&
                     MarkupWriter::IsPlainName(form.attribute) &&
                     IsPlainAttributeValue(form.value_start) &&
                     std::all_of(form.leaves.begin(), form.leaves.end(),
                                 [](const LeafShape& leaf) { return !leaf.form_->start.empty(); });
  if (!plain) return;
  form.start = "<" + form.name + " " + form.attribute + "=\"" + form.value_start;
  form.end = "</" + form.name + ">";
}

StreamedSave::RecordShape::RecordShape(RecordShape&&) noexcept = default;
StreamedSave::RecordShape::~RecordShape() = default;

const StreamedSave::RecordShape::Form::Layout& StreamedSave::RecordShape::Form::LayoutAt(
    std::size_t depth, bool inline_content) {
  if (layout && layout->depth == depth && layout->inline_content == inline_content) {
    return *layout;
  }
  Layout made{depth, inline_content, {}, {}, {}, {}, {}};
  const std::string_view outer = inline_content ? "" : MarkupWriter::LineStart(depth);
  const std::string_view inner = inline_content ? "" : MarkupWriter::LineStart(depth + 1);
  made.head = std::string(outer) + start;
  made.tail = leaves.empty() ? "\" />" : std::string(outer) + end;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const std::string before = (i == 0 ? "\">" : "") + std::string(inner);
    const std::string& leaf_start = leaves[i].form_->start;
    made.leaf_start.push_back(before + leaf_start);
    made.leaf_empty.push_back(before + leaf_start.substr(0, leaf_start.size() - 1) + " />");
    made.leaf_end.push_back(leaves[i].form_->end);
  }
  layout = std::move(made);
  return *layout;
}

void StreamedSave::Record(const RecordShape& shape, std::string_view value_end,
                          std::span<const std::string_view> texts) {
  impl_->RequireWriting();
  RecordShape::Form& form = *shape.form_;
  if (texts.size() != form.leaves.size()) {
    throw Error("Un registro lleva " + std::to_string(form.leaves.size()) + " valores, no " +
                std::to_string(texts.size()));
  }
  impl_->wrote_content = true;
  MarkupWriter& markup = impl_->markup;
  // Plain text is ASCII: the same bytes in ANSI and UTF-8.
  if (!form.start.empty()) {
    const RecordShape::Form::Layout& layout =
        form.LayoutAt(markup.node_depth(), markup.inline_content());
    if (markup.PlainRecord(layout.head, value_end, layout.leaf_start, layout.leaf_empty,
                           layout.leaf_end, texts, layout.tail)) {
      return;
    }
  }
  std::string converted;
  markup.StartElement(form.name, false);
  markup.Attribute(form.attribute, form.value_start + std::string(AsUtf8(value_end, converted)));
  for (std::size_t i = 0; i < texts.size(); ++i) Leaf(form.leaves[i], texts[i]);
  markup.EndElement();
}

Fingerprint StreamedSave::Finish() {
  Impl& impl = *impl_;
  impl.RequireWriting();
  impl.Leave(impl.places().front());
  // Where the content went into a later element, an empty new one goes last.
  for (std::size_t next = 1; next < impl.places().size(); ++next) {
    impl.Enter(impl.places()[next], false);
    impl.Leave(impl.places()[next]);
  }
  impl.CopyUntil(impl.reading().size());
  impl.markup.Flush();
  impl.finished = true;
  // Copied whole: the source's bytes and the parser's buffer are not needed again.
  impl.source.reading.reset();
  return impl.file.fingerprint();
}

void StreamedSave::Commit() {
  Impl& impl = *impl_;
  if (!impl.finished) Finish();
  if (impl.committed) impl.RequireWriting();  // throws: it is in place already
  impl.file.Commit();
  impl.committed = true;
}

}  // namespace tvb::xml
