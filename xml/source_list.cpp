/*
 * Builds a list's records from a parsed tree and reads their values on demand. Indexing a
 * SourceList walks one record element's children and collects the value nodes into a Record
 * numbered from 1. A Record stores node ids, not text: Value() fetches a node's text, trims it and
 * converts it to ANSI. Asking for a position past the record's count throws an Error naming the
 * list, the record, the value and, where the table knows it, what that value means.
 */
#include "xml/source_list.h"

#include "text/ansi.h"
#include "text/error.h"
#include "xml/element_stack.h"
#include "xml/tree.h"

namespace tvb::xml {
namespace {

bool IsText(const Tree& tree, NodeId node) {
  const NodeKind kind = tree.Kind(node);
  return kind == NodeKind::kText || kind == NodeKind::kCData;
}

// The node's text as the DOM gives it: every text and CDATA descendant, in
// document order. Walks the subtree without recursion.
std::string AllText(const Tree& tree, NodeId node) {
  std::string text;
  // A stack with one entry per open level, each holding the next node to visit there.
  std::vector<NodeId> pending = {tree.FirstChild(node)};
  while (!pending.empty()) {
    const NodeId at = pending.back();
    if (at == kNoNode) {
      pending.pop_back();
      continue;
    }
    // The top moves on to the sibling before the child's level is pushed, so that sibling comes
    // only after the child's whole subtree: <a>x<b>y</b>z</a> gives "xyz".
    pending.back() = tree.NextSibling(at);
    if (IsText(tree, at)) text += tree.Value(at);
    if (tree.Kind(at) == NodeKind::kElement) pending.push_back(tree.FirstChild(at));
  }
  return text;
}

// What the value at `position` of a record of `list` is, for the user.
std::string_view Meaning(std::string_view list, std::size_t position) {
  struct Entry {
    std::string_view list;
    std::size_t position;
    std::string_view meaning;
  };
  // A position missing from this table (such as CURSOS 1) gives an empty meaning, and the message
  // then leaves out the parenthesis.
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
  // Record 3 of MATERIAS with 2 values, asked for position 4, reads "le falta el valor 5 (minutos
  // semanales): tiene 2 valores."
  throw Error("Al registro " + std::to_string(record) + " de la lista " + std::string(list) +
                  " le falta el valor " + std::to_string(position + 1) +
                  (meaning.empty() ? "" : " (" + std::string(meaning) + ")") + ": tiene " +
                  std::to_string(count) + (count == 1 ? " valor." : " valores."),
              "Complete ese registro en Brivo, vuelva a obtener el documento y vuelva a "
              "exportar.");
}

}  // namespace

SourceList::SourceList(std::string_view name, const Tree& tree, std::vector<std::uint32_t> records)
    : name_(name),
      tree_(&tree),
      records_(std::move(records)),
      value_name_(tree.FindName(kValueNodeName)) {}

Record SourceList::operator[](std::size_t index) const {
  const Tree& tree = *tree_;
  Record record(name_, index + 1, tree);
  // at() throws std::out_of_range for an index at or past size().
  for (NodeId child = tree.FirstChild(records_.at(index)); child != kNoNode;
       child = tree.NextSibling(child)) {
    if (tree.Kind(child) == NodeKind::kElement && tree.NameId(child) == value_name_) {
      record.Add(child);
    }
  }
  return record;
}

void Record::Add(std::uint32_t value) {
  // The first 12 ids go in place; the 13th becomes further_values_[0], which position 12 reads
  // back.
  if (count_ < kInPlace) {
    first_values_[count_] = value;
  } else {
    further_values_.push_back(value);
  }
  ++count_;
}

std::uint32_t Record::ValueNode(std::size_t position) const {
  if (position >= count_) FailMissing(list_, number_, position, count_);
  return position < kInPlace ? first_values_[position] : further_values_[position - kInPlace];
}

std::string Record::Value(std::size_t position) const {
  const Tree& tree = *tree_;
  const NodeId node = ValueNode(position);
  // The usual value node holds one text node: its text needs no gathering.
  const NodeId only = tree.FirstChild(node);
  // An empty value node gives an empty string.
  if (only == kNoNode) return {};
  if (IsText(tree, only) && tree.NextSibling(only) == kNoNode) {
    return Utf8ToAnsi(Trim(tree.Value(only)));
  }
  return Utf8ToAnsi(Trim(AllText(tree, node)));
}

std::optional<std::string> Record::Name(std::size_t position) const {
  // ValueNode() throws for a missing position here too; the name is converted but not trimmed.
  const std::optional<std::string_view> dato = tree_->AttributeValue(ValueNode(position), "dato");
  if (!dato) return std::nullopt;
  return Utf8ToAnsi(*dato);
}

}  // namespace tvb::xml
