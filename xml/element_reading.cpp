#include "xml/element_reading.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "xml/document_file.h"
#include "xml/encoding_detection.h"
#include "xml/expat_parser.h"
#include "xml/load_error.h"
#include "xml/parse_reasons.h"

namespace tvb::xml {
namespace {

// Bytes handed to the parser at a time.
constexpr std::size_t kPiece = std::size_t{64} << 10;

class Reading {
 public:
  Reading(ExpatParser& parser, ElementEvents& events) : parser_(parser), events_(events) {
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(
        parser_.get(),
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
          Guarded(self, [&](Reading& r) {
            r.root_started_ = true;
            r.events_.Start(name, Attributes(attributes));
          });
        },
        [](void* self, const XML_Char*) { Guarded(self, [](Reading& r) { r.events_.End(); }); });
    XML_SetCharacterDataHandler(parser_.get(), [](void* self, const XML_Char* text, int size) {
      Guarded(self, [&](Reading& r) {
        r.events_.Text(std::string_view(text, static_cast<std::size_t>(size)));
      });
    });
    XML_SetSkippedEntityHandler(parser_.get(), [](void* self, const XML_Char* name, int parameter) {
      Guarded(self, [&](Reading& r) {
        // As the tree is built: a general entity whose declaration may lie in
        // what is not read stands for a text that is not known.
        if (!parameter && r.parser_.guards().left_unread()) {
          r.Stop(UnreadDeclaration(name ? name : ""));
        }
      });
    });
  }

  // The next piece of the document; `last` ends it.
  void Feed(std::string_view piece, bool last) {
    const XML_Status status =
        XML_Parse(parser_.get(), piece.data(), static_cast<int>(piece.size()), last);
    if (thrown_) std::rethrow_exception(thrown_);
    if (status != XML_STATUS_OK) parser_.Fail(failure_, root_started_);
  }

 private:
  // Runs a handler; an exception cannot cross the parser, so it stops it and is
  // kept to be thrown again once the parser has returned.
  template <typename Work>
  static void Guarded(void* self, Work work) {
    Reading& r = *static_cast<Reading*>(self);
    if (r.failure_ || r.thrown_) return;
    try {
      work(r);
    } catch (const std::bad_alloc&) {
      r.Stop({"memoria insuficiente", LoadFault::kMemory});
    } catch (...) {
      r.thrown_ = std::current_exception();
      XML_StopParser(r.parser_.get(), XML_FALSE);
    }
  }
  void Stop(ParseFailure why) {
    if (!failure_) failure_ = std::move(why);
    XML_StopParser(parser_.get(), XML_FALSE);
  }

  ExpatParser& parser_;
  ElementEvents& events_;
  bool root_started_ = false;
  std::optional<ParseFailure> failure_;
  std::exception_ptr thrown_;
};

}  // namespace

std::optional<std::string_view> Attributes::Find(std::string_view name) const {
  for (const char* const* at = pairs_; *at; at += 2) {
    if (name == at[0]) return std::string_view(at[1]);
  }
  return std::nullopt;
}

void ReadElements(FileSystem& fs, const Path& path, ElementEvents& events) {
  // The parser is made for the encoding that the first piece shows.
  std::optional<ExpatParser> parser;
  std::optional<Reading> reading;
  try {
    ReadDocumentInPieces(fs, path, kPiece, [&](std::string_view piece) {
      if (!parser) {
        parser.emplace(DetectEncoding(piece));
        reading.emplace(*parser, events);
      }
      reading->Feed(piece, false);
    });
    if (!reading) throw LoadError("el archivo está vacío", {});
    reading->Feed({}, true);
  } catch (const LoadError& e) {
    FailLoading(path, e);
  }
}

}  // namespace tvb::xml
