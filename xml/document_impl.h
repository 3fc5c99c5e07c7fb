// The inside of a Document, shared by the files of this folder only.
#pragma once

#include "xml/document.h"
#include "xml/tree.h"

namespace tvb::xml {

struct Document::Impl {
  Path path;
  Encoding encoding = Encoding::kUtf8;
  bool byte_order_mark = false;  // the file began with one; a save writes it again
  Tree tree;
};

}  // namespace tvb::xml
