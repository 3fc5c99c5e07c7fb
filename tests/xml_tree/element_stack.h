// The elements open while a tree is built, and where each new node goes: after
// the last child of the innermost one. Consecutive pieces of character data make
// one text node.
//
// Whitespace-only text that merely separates the children of an element holding
// no other text is not kept: it is layout, which no value reads. It is held back
// until the element shows what it is: text that is not whitespace, or a CDATA
// section, makes the element one that holds text, and what was held back takes
// its place among the children; an element whose only content is whitespace
// keeps it. Inside a value element (one named as the loading asks: it keeps all
// its text) nothing is held back, as its text is all its text descendants.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/xml_tree/tree.h"

namespace tvb::xml {

class ElementStack {
 public:
  // Starts with the document node open.
  explicit ElementStack(Tree& tree);

  // Appends `node` as the innermost open element's last child.
  void Append(NodeId node);
  // Appends `element` and opens it; `keeps_all_text` for a value node.
  void Open(NodeId element, bool keeps_all_text);
  void Close();
  void Text(std::string_view text);
  void StartCData();
  void EndCData();

 private:
  struct OpenElement {
    NodeId node;
    NodeId last_child = kNoNode;
    bool holds_text = false;
    bool keeps_all_text = false;
    std::size_t first_held = 0;  // its first entry in held_
  };
  // A whitespace text held back: it follows `after` (kNoNode: first child).
  struct HeldSpace {
    NodeId after;
    std::size_t begin, size;  // in spaces_
  };

  void AppendText(NodeKind kind, std::string_view text);
  void Hold(std::string_view text);
  // Puts the innermost element's held whitespace among its children.
  void Release();
  void Forget();
  void EndRun() {
    text_ = kNoNode;
    holding_ = false;
  }

  Tree& tree_;
  std::vector<OpenElement> open_;
  std::vector<HeldSpace> held_;
  std::string spaces_;
  NodeId text_ = kNoNode;  // the text or CDATA node that further text extends
  bool holding_ = false;   // further whitespace extends held_.back()
  bool in_cdata_ = false;
};

}  // namespace tvb::xml
