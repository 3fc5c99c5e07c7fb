// A small reader of XML for tests: expat builds a plain tree, independent of the
// tool's own, to look at what the tool wrote. Whitespace-only text is left out.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvb::testing {

struct ReadNode {
  enum class Kind { kDocument, kElement, kText, kComment, kInstruction };
  Kind kind = Kind::kDocument;
  std::string name;   // element name, instruction target
  std::string value;  // text, comment, instruction data
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<ReadNode> children;

  // Child elements, all or those named `name`, in document order.
  std::vector<const ReadNode*> Elements(std::string_view name = {}) const;
  // The first child element named `name`, or nullptr.
  const ReadNode* Child(std::string_view name) const;
  // The first child element; the root element of a document.
  const ReadNode& FirstElement() const;
  // The attribute's value, empty when absent.
  std::string Attribute(std::string_view name) const;
  // The text of the direct text children.
  std::string Text() const;
};

// Reads `bytes` (in `encoding`, or as declared when nullptr); throws
// std::runtime_error with expat's reason when they are not well-formed.
ReadNode ReadXml(std::string_view bytes, const char* encoding = nullptr);
ReadNode ReadXmlFile(const std::filesystem::path& path);

// The document without declaration, written plainly: elements, attributes and
// text escaped, comments and instructions, no whitespace added.
std::string Canonical(const ReadNode& document);

}  // namespace tvb::testing
