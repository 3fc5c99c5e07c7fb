#include "export/source_list.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "text/ansi.h"
#include "text/error.h"
#include "xml/element_reader.h"

namespace tvb {
namespace {

constexpr std::string_view kRoot = "SERVICIO";
constexpr std::string_view kOutputs = "SALIDAS";
constexpr std::string_view kList = "listasal";  // a list, and each of its records
constexpr std::string_view kListName = "seq";
constexpr std::string_view kValueNode = "salida";
constexpr std::string_view kValueName = "dato";

constexpr std::size_t kNoList = std::size(kSourceListNames);

// The number of a list the export reads; kNoList for any other.
std::size_t ListIndex(std::string_view seq) {
  for (std::size_t i = 0; i < std::size(kSourceListNames); ++i) {
    if (kSourceListNames[i] == seq) return i;
  }
  return kNoList;
}

// What the value at `position` of a record of `list` is, for the user.
std::string_view Meaning(std::string_view list, std::size_t position) {
  struct Entry {
    std::string_view list;
    std::size_t position;
    std::string_view meaning;
  };
  static constexpr Entry kMeanings[] = {
      {"MATERIAS", 0, "clave de la materia"},
      {"MATERIAS", 1, "nombre de la materia"},
      {"MATERIAS", 2, "código de la materia"},
      {"MATERIAS", 3, "clave del curso"},
      {"MATERIAS", 4, "minutos semanales"},
      {"TAREAS", 0, "clave de la tarea"},
      {"TAREAS", 1, "nombre de la tarea"},
      {"TAREAS", 2, "código de la tarea"},
      {"PROFESORES", 0, "clave del empleado"},
      {"PROFESORES", 1, "fecha de toma de posesión"},
      {"PROFESORES", 2, "nombre del profesor"},
      {"PROFESORES", 3, "abreviatura del profesor"},
      {"AULAS", 0, "clave del aula"},
      {"AULAS", 1, "nombre del aula"},
      {"AULAS", 2, "abreviatura del aula"},
      {"CURSOS", 0, "clave del curso"},
      {"CURSOS", 3, "nivel"},
      {"CURSOS", 4, "curso"},
      {"GRUPOS", 0, "clave del grupo"},
      {"GRUPOS", 1, "nombre del grupo"},
      {"GRUPOS", 2, "clave del curso"},
  };
  for (const Entry& entry : kMeanings) {
    if (entry.list == list && entry.position == position) return entry.meaning;
  }
  return "";
}

// Values are counted from 1 for the user: the first value node is value 1.
[[noreturn]] void FailMissing(std::string_view list, std::size_t record, std::size_t position,
                              std::size_t count) {
  const std::string_view meaning = Meaning(list, position);
  throw Error("Al registro " + std::to_string(record) + " de la lista " + std::string(list) +
                  " le falta el valor " + std::to_string(position + 1) +
                  (meaning.empty() ? "" : " (" + std::string(meaning) + ")") + ": tiene " +
                  std::to_string(count) + (count == 1 ? " valor." : " valores."),
              "Complete ese registro en Brivo, vuelva a obtener el documento y vuelva a "
              "exportar.");
}

// A size or place in the store as it keeps it; a store beyond that is a document
// too large for this tool.
std::uint32_t Narrow(std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("the store of a source document is full");
  }
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// Fills a document's store as the reading hands over its elements. The elements
// handed over nest in one way only, so the depth tells what each one is: the
// root, SALIDAS, a list, a record, a value node and what lies inside it.
class SourceDocument::Loader final : public xml::ElementHandler {
 public:
  explicit Loader(SourceDocument& document) : doc_(document) {}

  xml::Content Start(std::string_view name, const xml::Attributes& attributes) override {
    switch (depth_) {
      case kInDocument:
        return Enter(name == kRoot);
      case kInRoot:
        return Enter(name == kOutputs);
      case kInOutputs:
        return name == kList ? StartList(attributes.Find(kListName)) : xml::Content::kNothing;
      case kInList:
        return name == kList ? StartRecord() : xml::Content::kNothing;
      case kInRecord:
        return name == kValueNode ? StartValue(attributes) : xml::Content::kNothing;
      default:  // inside a value node: its text is the value's
        ++depth_;
        return xml::Content::kText;
    }
  }

  void End() override {
    if (--depth_ == kInRecord) EndValue();
  }

  void Text(std::string_view text) override { doc_.text_.append(text); }

 private:
  enum Depth : std::size_t { kInDocument, kInRoot, kInOutputs, kInList, kInRecord };

  xml::Content Enter(bool wanted) {
    if (!wanted) return xml::Content::kNothing;
    ++depth_;
    return xml::Content::kElements;
  }

  xml::Content StartList(std::optional<std::string_view> seq) {
    list_ = seq ? ListIndex(*seq) : kNoList;
    if (list_ == kNoList) return xml::Content::kNothing;
    doc_.lists_[list_].present = true;
    return Enter(true);
  }

  xml::Content StartRecord() {
    doc_.lists_[list_].records.push_back({Narrow(doc_.values_.size()), 0});
    return Enter(true);
  }

  xml::Content StartValue(const xml::Attributes& attributes) {
    node_ = {};
    if (const std::optional<std::string_view> dato = attributes.Find(kValueName)) {
      node_.name = Keep(*dato);
      node_.named = true;
    }
    value_start_ = doc_.text_.size();
    ++depth_;
    return xml::Content::kText;
  }

  void EndValue() {
    std::string& text = doc_.text_;
    const std::string_view value =
        Trim(std::string_view(text.data() + value_start_, text.size() - value_start_));
    std::memmove(text.data() + value_start_, value.data(), value.size());
    text.resize(value_start_ + value.size());
    Utf8ToAnsiInPlace(text, value_start_);
    node_.value = {Narrow(value_start_), Narrow(text.size() - value_start_)};
    doc_.values_.push_back(node_);
    ++doc_.lists_[list_].records.back().count;
  }

  // Appends `utf8` to the store as ANSI text.
  source_store::Span Keep(std::string_view utf8) {
    std::string& text = doc_.text_;
    const std::size_t at = text.size();
    text.append(utf8);
    Utf8ToAnsiInPlace(text, at);
    return {Narrow(at), Narrow(text.size() - at)};
  }

  SourceDocument& doc_;
  std::size_t depth_ = kInDocument;
  std::size_t list_ = kNoList;  // the list open
  source_store::ValueNode node_;
  std::size_t value_start_ = 0;  // where the value node's text starts in the store
};

SourceDocument SourceDocument::Load(FileSystem& fs, const Path& path) {
  SourceDocument document(path);
  Loader loader(document);
  xml::ReadElements(fs, path, loader);
  return document;
}

SourceList SourceDocument::List(std::string_view seq) const {
  const std::size_t index = ListIndex(seq);
  if (index == kNoList) {
    throw Error("La lista «" + std::string(seq) + "» no es una de las listas del documento");
  }
  return SourceList(*this, index, kSourceListNames[index], lists_[index].records.size());
}

bool SourceDocument::HoldsList(std::string_view seq) const {
  const std::size_t index = ListIndex(seq);
  return index != kNoList && lists_[index].present;
}

SourceRecord SourceList::operator[](std::size_t index) const {
  const SourceDocument::Record& record = document_->lists_[list_].records.at(index);
  return SourceRecord(*document_, name_, index + 1, document_->values_.data() + record.first_value,
                      record.count);
}

const SourceRecord::Node& SourceRecord::At(std::size_t position) const {
  if (position >= count_) FailMissing(list_, number_, position, count_);
  return values_[position];
}

std::string_view SourceRecord::Value(std::size_t position) const {
  return document_->Text(At(position).value);
}

std::optional<std::string_view> SourceRecord::Name(std::size_t position) const {
  const Node& node = At(position);
  if (!node.named) return std::nullopt;
  return document_->Text(node.name);
}

}  // namespace tvb
