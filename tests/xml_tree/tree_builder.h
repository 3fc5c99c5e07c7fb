// Reads a document's bytes with expat, a conformant XML 1.0 processor, and builds
// the tree (tree.h) from its events in one pass: every document that is not
// well-formed is refused. Internal entities are expanded and declared default
// attributes supplied; no external entity or DTD is ever read, and a reference to
// an external entity is an error. Entities that expand beyond what the document
// itself could hold end the reading with an error before they exhaust memory.
#pragma once

#include <string>

#include "files/file_system.h"
#include "tests/xml_tree/tree.h"
#include "xml/internal/encoding_detection.h"

namespace tvb::xml {

// Builds into `tree` (new) from `bytes`, which it frees as soon as the parser
// holds them. Throws LoadError with the reason and the line and column where the
// reading stopped.
// Elements named `value_element` keep all their text (see element_stack.h).
void BuildTree(FileBytes bytes, const DetectedEncoding& encoding, std::string_view value_element,
               Tree& tree);

}  // namespace tvb::xml
