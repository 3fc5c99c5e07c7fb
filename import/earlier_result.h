// The reading of a result document that an earlier import wrote, for the
// comparison with the one an import is about to write in its place. The
// document is read piece by piece (xml/element_reader.h), never held whole or as
// a tree: what is kept is its teacher lists and slot lists (result_document.h
// shows their layout), each text once.
//
// The content is read where the import puts it: the first SALIDAS child of the
// root, which holds the status block ERROR and, after any lists of its own, the
// teacher lists "EMP_n" with their slot lists "TRAMO_m". Other elements are
// passed over; a value node missing from a list reads as empty.
#pragma once

#include "files/file_system.h"
#include "import/result_slots.h"

namespace tvb {

// The longest value read, in bytes of UTF-8: the tables' fields hold far less,
// so a longer one is no value the import wrote.
inline constexpr std::size_t kLongestResultValue = 1024;

// Throws Error naming the file where it cannot be read, does not load, or is no
// result document: no SALIDAS with a status block ERROR, or a value longer than
// kLongestResultValue.
ResultSlots ReadEarlierResult(FileSystem& fs, const Path& path);

}  // namespace tvb
