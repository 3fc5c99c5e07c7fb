#include "xml/document.h"

#include <optional>
#include <vector>

#include "text/error.h"
#include "xml/document_file.h"
#include "xml/encoding_detection.h"
#include "xml/load_error.h"
#include "xml/source_list.h"
#include "xml/tree.h"
#include "xml/tree_builder.h"

namespace tvb::xml {

struct Document::Impl {
  Path path;
  Encoding encoding = Encoding::kUtf8;
  Tree tree;
};

namespace {

// The list name as this folder keeps it, so that it outlives the caller's text.
std::string_view KnownListName(std::string_view seq) {
  for (const std::string_view name : kSourceListNames) {
    if (name == seq) return name;
  }
  throw Error("La lista «" + std::string(seq) + "» no es una de las listas del documento");
}

// Elements named as the lists' layout names them, compared by number.
struct ListNames {
  explicit ListNames(const Tree& tree)
      : outputs(tree.FindName("SALIDAS")), list(tree.FindName("listasal")) {}
  std::optional<std::uint32_t> outputs, list;
};

bool IsElementNamed(const Tree& tree, NodeId node, std::optional<std::uint32_t> name) {
  return tree.Kind(node) == NodeKind::kElement && tree.NameId(node) == name;
}

// Calls `visit` with every list named `seq` under /SERVICIO/SALIDAS, in document
// order, until it returns false.
template <typename Visit>
void ForEachList(const Tree& tree, const ListNames& names, std::string_view seq, Visit visit) {
  const NodeId root = tree.RootElement();
  if (root == kNoNode || tree.Name(root) != "SERVICIO" || !names.list) return;
  for (NodeId outputs = tree.FirstChild(root); outputs != kNoNode;
       outputs = tree.NextSibling(outputs)) {
    if (!IsElementNamed(tree, outputs, names.outputs)) continue;
    for (NodeId list = tree.FirstChild(outputs); list != kNoNode; list = tree.NextSibling(list)) {
      if (IsElementNamed(tree, list, names.list) && tree.AttributeValue(list, "seq") == seq &&
          !visit(list)) {
        return;
      }
    }
  }
}

}  // namespace

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

const Path& Document::path() const { return impl_->path; }
Encoding Document::encoding() const { return impl_->encoding; }

Document Document::Load(FileSystem& fs, const Path& path) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  std::string bytes = ReadDocument(fs, path);
  try {
    const DetectedEncoding detected = DetectEncoding(bytes);
    impl->encoding = detected.encoding;
    BuildTree(std::move(bytes), detected, impl->tree);
  } catch (const LoadError& e) {
    FailLoading(path, e);
  }
  return Document(std::move(impl));
}

SourceList Document::List(std::string_view seq) const {
  const std::string_view name = KnownListName(seq);
  const Tree& tree = impl_->tree;
  std::vector<NodeId> records;
  const ListNames names(tree);
  ForEachList(tree, names, name, [&](NodeId list) {
    for (NodeId record = tree.FirstChild(list); record != kNoNode;
         record = tree.NextSibling(record)) {
      if (IsElementNamed(tree, record, names.list)) records.push_back(record);
    }
    return true;
  });
  return SourceList(name, tree, std::move(records));
}

bool Document::HoldsList(std::string_view seq) const {
  bool found = false;
  ForEachList(impl_->tree, ListNames(impl_->tree), seq, [&](NodeId) {
    found = true;
    return false;  // one is enough
  });
  return found;
}

}  // namespace tvb::xml
