// Writes a loaded document's nodes in document order through a MarkupWriter,
// able to pause before the end tag of one element so that new content follows
// that element's own. The declaration written always states the encoding of the
// file: the document's own when it does, with the encoding set when it does not,
// a new one when the document has none.
//
// The content of an element that holds text or CDATA is written as loaded; the
// tree keeps no whitespace between the children of other elements (see
// element_stack.h), where the layout puts its own line breaks and indentation.
#pragma once

#include <vector>

#include "xml/document.h"
#include "xml/markup_writer.h"
#include "xml/tree.h"

namespace tvb::xml {

class TreeWriter {
 public:
  TreeWriter(MarkupWriter& markup, const Tree& tree, Encoding written);

  // Writes up to the end of `receiver`'s content, leaving its end tag open; false
  // when the whole document was written without meeting `receiver`.
  bool WriteUntilEndOf(NodeId receiver);
  // Writes everything not yet written.
  void WriteRest();

 private:
  bool Walk(NodeId stop);
  // Writes the start of `node` (all of it when it has no content); true for an element.
  bool Enter(NodeId node);
  bool HoldsText(NodeId element) const;
  void WriteDeclaration();
  void Advance();

  MarkupWriter& markup_;
  const Tree& tree_;
  Encoding written_;
  std::vector<NodeId> ancestors_;  // the elements open around at_
  NodeId at_;                      // the next node to write, or the element to end
  bool leaving_ = false;           // at_ is an element whose content is written
};

}  // namespace tvb::xml
