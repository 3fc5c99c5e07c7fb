/*
 * Implements the loaded document and its element handles over a Tree. Load detects the encoding,
 * then hands the bytes to BuildTree, which fills the Impl's tree. An Element is just a tree
 * pointer and a node number, and its navigation scans siblings comparing name ids. Text reads a
 * lone text child directly and otherwise gathers all descendant text into the caller's buffer.
 */
#include "tests/xml_tree/document.h"

#include <vector>

#include "tests/xml_tree/tree.h"
#include "tests/xml_tree/tree_builder.h"
#include "xml/internal/document_file.h"
#include "xml/internal/encoding_detection.h"
#include "xml/internal/load_error.h"

namespace tvb::xml {

// Kept on the heap behind impl_, so moving a Document leaves the tree's address, and with it every
// Element handle, unchanged.
struct Document::Impl {
  Path path;
  Encoding encoding = Encoding::kUtf8;
  Tree tree;
};

namespace {

bool IsText(const Tree& tree, NodeId node) {
  const NodeKind kind = tree.Kind(node);
  return kind == NodeKind::kText || kind == NodeKind::kCData;
}

// The node's text as the DOM gives it: every text and CDATA descendant, in
// document order. Walks the subtree without recursion.
std::string AllText(const Tree& tree, NodeId node) {
  std::string text;
  // Each stack entry is the next node to visit at one depth. For <a>x<b>y</b>z</a> the walk visits
  // x, then b (pushing y), then y, then pops back to z, giving xyz.
  std::vector<NodeId> pending = {tree.FirstChild(node)};
  while (!pending.empty()) {
    const NodeId at = pending.back();
    if (at == kNoNode) {
      pending.pop_back();
      continue;
    }
    // The top is advanced to the sibling before descending, so the walk resumes there once the
    // children's level runs out.
    pending.back() = tree.NextSibling(at);
    if (IsText(tree, at)) text += tree.Value(at);
    if (tree.Kind(at) == NodeKind::kElement) pending.push_back(tree.FirstChild(at));
  }
  return text;
}

}  // namespace

std::string_view Element::name() const { return tree_->Name(node_); }

std::optional<std::string_view> Element::Attribute(std::string_view name) const {
  return tree_->AttributeValue(node_, name);
}

Element Element::Next(NodeId from, ElementName name) const {
  for (NodeId node = from; node != kNoNode; node = tree_->NextSibling(node)) {
    // Comparing name numbers avoids a string comparison per sibling.
    if (tree_->Kind(node) == NodeKind::kElement && tree_->NameId(node) == name.id) {
      return Element(tree_, node);
    }
  }
  return Element();
}

Element Element::FirstChild(ElementName name) const { return Next(tree_->FirstChild(node_), name); }

Element Element::NextSibling(ElementName name) const {
  return Next(tree_->NextSibling(node_), name);
}

std::string_view Element::Text(std::string& scratch) const {
  // The usual element holds one text node: its text needs no gathering.
  const NodeId only = tree_->FirstChild(node_);
  if (only == kNoNode) return {};
  // This view points into the tree. The view on the next line points into scratch and lasts only
  // while scratch is unchanged.
  if (IsText(*tree_, only) && tree_->NextSibling(only) == kNoNode) return tree_->Value(only);
  return scratch = AllText(*tree_, node_);
}

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

const Path& Document::path() const { return impl_->path; }
Encoding Document::encoding() const { return impl_->encoding; }

Document Document::Load(FileSystem& fs, const Path& path, std::string_view value_element) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  // Only LoadError from detection and tree building goes to FailLoading with the path. Errors from
  // ReadDocument are not caught in this function.
  FileBytes bytes = ReadDocument(fs, path);
  try {
    // Detection reads the bytes before they are moved into BuildTree.
    const DetectedEncoding detected = DetectEncoding(bytes.view());
    impl->encoding = detected.encoding;
    BuildTree(std::move(bytes), detected, value_element, impl->tree);
  } catch (const LoadError& e) {
    FailLoading(path, e);
  }
  return Document(std::move(impl));
}

Element Document::Root() const {
  const NodeId root = impl_->tree.RootElement();
  return root == kNoNode ? Element() : Element(&impl_->tree, root);
}

std::optional<ElementName> Document::FindName(std::string_view name) const {
  if (const auto id = impl_->tree.FindName(name)) return ElementName{*id};
  return std::nullopt;
}

}  // namespace tvb::xml
