#include "export/source_list.h"

#include "text/ansi.h"
#include "text/error.h"

namespace tvb {
namespace {

constexpr std::string_view kRoot = "SERVICIO";
constexpr std::string_view kOutputs = "SALIDAS";
constexpr std::string_view kList = "listasal";  // a list, and each of its records
constexpr std::string_view kListName = "seq";
constexpr std::string_view kValueNode = "salida";
constexpr std::string_view kValueName = "dato";

// The list name as this module keeps it, so that it outlives the caller's text.
std::string_view KnownListName(std::string_view seq) {
  for (const std::string_view name : kSourceListNames) {
    if (name == seq) return name;
  }
  throw Error("La lista «" + std::string(seq) + "» no es una de las listas del documento");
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

}  // namespace

xml::Document LoadSourceDocument(FileSystem& fs, const Path& path) {
  return xml::Document::Load(fs, path, kValueNode);
}

template <typename Visit>
void SourceDocument::ForEachList(std::string_view seq, Visit visit) const {
  const xml::Element root = document_.Root();
  const std::optional<xml::ElementName> outputs = document_.FindName(kOutputs);
  const std::optional<xml::ElementName> list_name = document_.FindName(kList);
  if (!root || root.name() != kRoot || !outputs || !list_name) return;
  for (xml::Element out = root.FirstChild(*outputs); out; out = out.NextSibling(*outputs)) {
    for (xml::Element list = out.FirstChild(*list_name); list;
         list = list.NextSibling(*list_name)) {
      if (list.Attribute(kListName) == seq && !visit(list, *list_name)) return;
    }
  }
}

SourceList SourceDocument::List(std::string_view seq) const {
  const std::string_view name = KnownListName(seq);
  std::vector<xml::Element> records;
  ForEachList(name, [&](xml::Element list, xml::ElementName record_name) {
    for (xml::Element record = list.FirstChild(record_name); record;
         record = record.NextSibling(record_name)) {
      records.push_back(record);
    }
    return true;
  });
  return SourceList(name, document_.FindName(kValueNode), std::move(records));
}

bool SourceDocument::HoldsList(std::string_view seq) const {
  bool found = false;
  ForEachList(seq, [&](xml::Element, xml::ElementName) {
    found = true;
    return false;  // one is enough
  });
  return found;
}

SourceRecord SourceList::operator[](std::size_t index) const {
  SourceRecord record(name_, index + 1);
  const xml::Element at = records_.at(index);
  if (!value_name_) return record;
  for (xml::Element value = at.FirstChild(*value_name_); value;
       value = value.NextSibling(*value_name_)) {
    record.Add(value);
  }
  return record;
}

void SourceRecord::Add(xml::Element value) {
  if (count_ < kInPlace) {
    first_values_[count_] = value;
  } else {
    further_values_.push_back(value);
  }
  ++count_;
}

xml::Element SourceRecord::ValueNode(std::size_t position) const {
  if (position >= count_) FailMissing(list_, number_, position, count_);
  return position < kInPlace ? first_values_[position] : further_values_[position - kInPlace];
}

std::string SourceRecord::Value(std::size_t position) const {
  std::string scratch;
  return Utf8ToAnsi(Trim(ValueNode(position).Text(scratch)));
}

std::optional<std::string> SourceRecord::Name(std::size_t position) const {
  const std::optional<std::string_view> dato = ValueNode(position).Attribute(kValueName);
  if (!dato) return std::nullopt;
  return Utf8ToAnsi(*dato);
}

}  // namespace tvb
