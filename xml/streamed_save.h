// Copies a document file to a new one with one child element of its root
// replaced by new content, streamed, in one reading of the source and without a
// tree (source_reading.h says where the content goes). Everything else is the
// source's own bytes, as they are: declaration, byte order mark, document type,
// comments, processing instructions, whitespace, references as written; only
// where the texts on both sides of the element left out would meet as "]]>" or
// as one line end does the character after it go as a reference. The source is
// checked as element_reader.h reads a document (the same checks, the same
// errors), whole, before anything is written.
//
// The copy is written in the source's encoding, so that its bytes need no change.
// The declaration is the source's where it states that encoding (or none, for
// UTF-8 and UTF-16); a source without one gets one that states it, and one that
// states another gets it mended. The new content is written by the layout of
// markup_writer.h; a character that an 8-bit encoding lacks goes as a numeric
// character reference. Values are ANSI text.
//
// The copy goes to a temporary file beside the target, and Commit() renames it
// over the target. Destroyed without Commit() (an error on the way), the
// temporary is removed and an earlier file at the target is intact.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "files/fingerprint.h"
#include "text/error.h"

namespace tvb::xml {

// The root of the source has no child element of the name to replace.
class MissingChildError : public Error {
 public:
  using Error::Error;
};

class StreamedSave {
 public:
  // Reads the document at `source`, and writes it out to a temporary beside
  // `target` up to where the new content goes; the content follows with the calls
  // below.
  // Throws Error for a document that does not load (worded as ReadElements words
  // it) and MissingChildError when its root has no child element named
  // `replaced`. Elements named `value_element` hold values: all their text is
  // theirs, whitespace included.
  StreamedSave(FileSystem& fs, const Path& source, std::string_view replaced, const Path& target,
               std::string_view value_element);
  StreamedSave(const StreamedSave&) = delete;
  StreamedSave& operator=(const StreamedSave&) = delete;
  ~StreamedSave();

  // <name attribute="value">, appended to the innermost open element. An empty
  // `attribute` writes no attribute (as for ERROR), here and in Leaf().
  void Open(std::string_view name, std::string_view attribute, std::string_view value);
  // </name> of the innermost element opened here; an error when none is open.
  void Close();
  // <name attribute="value">text</name>; an empty text gives no text node.
  void Leaf(std::string_view name, std::string_view attribute, std::string_view value,
            std::string_view text);

  // A leaf written many times with the same element name, attribute and
  // attribute value (ANSI), converted and checked once.
  class LeafShape {
   public:
    LeafShape(std::string_view name, std::string_view attribute, std::string_view value);

   private:
    friend class StreamedSave;
    struct Form;
    std::shared_ptr<const Form> form_;  // shared by copies
  };
  // The same as Leaf(name, attribute, value, text) for the shape's three.
  void Leaf(const LeafShape& shape, std::string_view text);

  // An element written many times with the same name and attribute, whose value
  // starts the same, holding one leaf of each of the same shapes: converted and
  // checked once.
  class RecordShape {
   public:
    RecordShape(std::string_view name, std::string_view attribute, std::string_view value_start,
                std::vector<LeafShape> leaves);
    RecordShape(RecordShape&&) noexcept;
    ~RecordShape();

   private:
    friend class StreamedSave;
    struct Form;
    std::unique_ptr<Form> form_;
  };
  // The element of `shape` whose attribute's value is its start followed by
  // `value_end`, holding one leaf of each of its shapes with `texts` in order: the
  // same as Open(), a Leaf() of each shape and Close(). A text for each leaf.
  void Record(const RecordShape& shape, std::string_view value_end,
              std::span<const std::string_view> texts);

  // Ends the elements still open and copies the rest of the source; returns the
  // fingerprint of the bytes written. Nothing can be written after it, and the
  // source's bytes are let go.
  Fingerprint Finish();
  // Finish() where it was not called, then syncs the copy and puts it in place.
  void Commit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tvb::xml
