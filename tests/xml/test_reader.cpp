/*
 * Parses XML with expat into a ReadNode tree and writes such a tree back out as text. ReadXml
 * registers callbacks that feed a Builder. Start tags add an element and push it on the open
 * stack, and end tags pop it. Character data collects in a buffer that becomes one text node just
 * before the next node or end tag, unless it is whitespace only. Canonical walks the tree
 * recursively through Write and Escape.
 */
#include "tests/xml/test_reader.h"

#include <expat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace tvb::testing {
namespace {

// Holds the tree being built. open is the path of unclosed nodes from the document down, and
// open.back() receives each new child. Pointers in open stay valid because a parent's children
// vector is only appended to while that parent is the innermost open node.
struct Builder {
  ReadNode document;
  std::vector<ReadNode*> open{&document};
  std::string text;

  // Expat may deliver one run of text in several calls, so the pieces are joined here. They become
  // a single node only at the next structural event, and the buffer is emptied either way.
  void FlushText() {
    const bool blank = std::all_of(text.begin(), text.end(), [](char c) {
      return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
    if (!blank) {
      ReadNode node;
      node.kind = ReadNode::Kind::kText;
      node.value = text;
      open.back()->children.push_back(std::move(node));
    }
    text.clear();
  }
  // Flushing first keeps pending text ahead of the new node in document order. The returned
  // reference points into the parent's children.
  ReadNode& Add(ReadNode::Kind kind, std::string name, std::string value) {
    FlushText();
    ReadNode node;
    node.kind = kind;
    node.name = std::move(name);
    node.value = std::move(value);
    return open.back()->children.emplace_back(std::move(node));
  }
};

Builder& Of(void* data) { return *static_cast<Builder*>(data); }

// Replaces &, < and >, and in attribute values the double quote as well, so a<b"c in an attribute
// becomes a&lt;b&quot;c.
void Escape(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (attribute && c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
}

// Elements fall out of the switch to the code below. An element with no children is written
// self-closed, as <x a="1" />.
void Write(std::string& out, const ReadNode& node) {
  switch (node.kind) {
    case ReadNode::Kind::kText:
      return Escape(out, node.value, false);
    case ReadNode::Kind::kComment:
      out += "<!--" + node.value + "-->";
      return;
    case ReadNode::Kind::kInstruction:
      out += "<?" + node.name + (node.value.empty() ? "" : " " + node.value) + "?>";
      return;
    case ReadNode::Kind::kDocument:
      for (const ReadNode& child : node.children) Write(out, child);
      return;
    case ReadNode::Kind::kElement:
      break;
  }
  out += "<" + node.name;
  for (const auto& [name, value] : node.attributes) {
    out += " " + name + "=\"";
    Escape(out, value, true);
    out += "\"";
  }
  if (node.children.empty()) {
    out += " />";
    return;
  }
  out += ">";
  for (const ReadNode& child : node.children) Write(out, child);
  out += "</" + node.name + ">";
}

}  // namespace

std::vector<const ReadNode*> ReadNode::Elements(std::string_view wanted) const {
  std::vector<const ReadNode*> found;
  for (const ReadNode& child : children) {
    if (child.kind == Kind::kElement && (wanted.empty() || child.name == wanted)) {
      found.push_back(&child);
    }
  }
  return found;
}

const ReadNode* ReadNode::Child(std::string_view wanted) const {
  const std::vector<const ReadNode*> found = Elements(wanted);
  return found.empty() ? nullptr : found.front();
}

const ReadNode& ReadNode::FirstElement() const {
  const std::vector<const ReadNode*> found = Elements();
  if (found.empty()) throw std::runtime_error("no element");
  return *found.front();
}

std::string ReadNode::Attribute(std::string_view wanted) const {
  for (const auto& [attribute, value] : attributes) {
    if (attribute == wanted) return value;
  }
  return {};
}

std::string ReadNode::Text() const {
  std::string text;
  for (const ReadNode& child : children) {
    if (child.kind == Kind::kText) text += child.value;
  }
  return text;
}

// The deleter frees the parser on every exit, including the throw below. The whole input goes in
// one call marked final, so an unclosed element fails here.
ReadNode ReadXml(std::string_view bytes, const char* encoding) {
  const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
      XML_ParserCreate(encoding), XML_ParserFree);
  Builder builder;
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        ReadNode& element = Of(data).Add(ReadNode::Kind::kElement, name, "");
        // Expat passes attributes as a null-terminated array of alternating names and values.
        for (const XML_Char** at = attributes; *at; at += 2) {
          element.attributes.emplace_back(at[0], at[1]);
        }
        Of(data).open.push_back(&element);
      },
      [](void* data, const XML_Char*) {
        // Text before the end tag belongs to this element, so it is flushed before popping.
        Of(data).FlushText();
        Of(data).open.pop_back();
      });
  XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int size) {
    Of(data).text.append(text, static_cast<std::size_t>(size));
  });
  XML_SetCommentHandler(parser.get(), [](void* data, const XML_Char* text) {
    Of(data).Add(ReadNode::Kind::kComment, "", text);
  });
  XML_SetProcessingInstructionHandler(
      parser.get(), [](void* data, const XML_Char* target, const XML_Char* value) {
        Of(data).Add(ReadNode::Kind::kInstruction, target, value);
      });
  if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) !=
      XML_STATUS_OK) {
    throw std::runtime_error(std::string("not well-formed: ") +
                             XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(parser.get())));
  }
  return std::move(builder.document);
}

ReadNode ReadXmlFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Binary mode keeps the bytes as stored, so expat can read the encoding from the byte order mark
  // or declaration. The extra parentheses keep this a variable rather than a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadXml(bytes);
}

std::string Canonical(const ReadNode& document) {
  std::string out;
  Write(out, document);
  return out;
}

}  // namespace tvb::testing
