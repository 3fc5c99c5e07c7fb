#include "xml/element_reader.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

#include "xml/internal/document_file.h"
#include "xml/internal/expansion_meter.h"
#include "xml/internal/expat_parser.h"
#include "xml/internal/handler_guard.h"
#include "xml/internal/load_error.h"
#include "xml/internal/parse_reasons.h"

namespace tvb::xml {

std::optional<std::string_view> Attributes::Find(std::string_view name) const {
  for (const char* const* at = pairs_; *at; at += 2) {
    // Compared where it lies: most names differ at once, and none is measured.
    const char* given = at[0];
    std::size_t i = 0;
    while (i < name.size() && given[i] == name[i]) ++i;
    if (i == name.size() && given[i] == '\0') return std::string_view(at[1]);
  }
  return std::nullopt;
}

namespace {

std::string_view View(const XML_Char* text) { return text ? std::string_view(text) : ""; }

// One reading: the parser's handlers change as the reading enters and leaves
// elements, so that what the handler does not want costs the parser no call, but
// where entities are counted (a document with a document type).
class Reading {
 public:
  Reading(const DetectedEncoding& encoding, std::size_t input, ElementHandler& handler)
      : parser_(encoding), guard_(parser_.get()), meter_(parser_.get(), input), handler_(handler) {
    XML_SetUserData(parser_.get(), this);
    XML_SetStartDoctypeDeclHandler(
        parser_.get(), [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
          Of(self).meter_.DocumentType();
        });
    XML_SetSkippedEntityHandler(parser_.get(), [](void* self, const XML_Char* name, int parameter) {
      Guarded(self, [&](Reading& r) { r.SkippedEntity(View(name), parameter != 0); });
    });
    Follow();
  }

  // One piece of a document read piece by piece; `last` ends it. Entities may
  // expand as far beyond the bytes read so far as a whole reading allows.
  void Feed(std::string_view piece, bool last) {
    meter_.AddInput(piece.size());
    if (XML_Parse(parser_.get(), piece.data(), static_cast<int>(piece.size()), last) ==
        XML_STATUS_OK) {
      return;
    }
    guard_.Fail(parser_, root_started_);
  }

  void Read(FileBytes bytes) {
    const std::string_view held = parser_.Take(std::move(bytes));
    if (XML_ParseBuffer(parser_.get(), static_cast<int>(held.size()), XML_TRUE) == XML_STATUS_OK) {
      return;
    }
    guard_.Fail(parser_, root_started_);
  }

 private:
  static Reading& Of(void* self) { return *static_cast<Reading*>(self); }

  // Runs a handler's work under the reading's guard.
  template <typename Work>
  static void Guarded(void* self, Work work) {
    Reading& reading = Of(self);
    reading.guard_.Run([&] { work(reading); });
  }

  // False, and the reading stopped, when entities expanded beyond measure.
  bool Within(bool within) {
    if (!within) guard_.Stop(ExpansionMeter::Exceeded());
    return within;
  }

  // Sets the parser's handlers for where the reading is now, where they change.
  void Follow() {
    const Handlers now = passed_over_depth_ > 0                             ? Handlers::kPassingOver
                         : !open_.empty() && open_.back() == Content::kText ? Handlers::kText
                                                                            : Handlers::kElements;
    if (now == installed_ && meter_.counting() == installed_counting_) return;
    // Into a value and out again, only the text changes hands.
    const bool text_only = (now == Handlers::kText && installed_ == Handlers::kElements) ||
                           (now == Handlers::kElements && installed_ == Handlers::kText);
    if (text_only && meter_.counting() == installed_counting_) return InstallText(now);
    Install(now);
  }
  enum class Handlers { kNone, kElements, kText, kPassingOver };
  void Install(Handlers handlers);
  // The text handler for `handlers`, which reads elements as those installed.
  void InstallText(Handlers handlers);
  static XML_CharacterDataHandler CountedText(bool counting);

  void Start(const XML_Char* name, const XML_Char** attributes) {
    root_started_ = true;
    if (!Within(meter_.Element(attributes))) return;
    const Content content = handler_.Start(View(name), Attributes(attributes));
    if (content == Content::kNothing) {
      passed_over_depth_ = 1;
    } else {
      open_.push_back(content);
    }
    Follow();
  }
  void End() {
    handler_.End();
    open_.pop_back();
    Follow();
  }
  void PassedOverStart(const XML_Char** attributes) {
    if (Within(meter_.Element(attributes))) ++passed_over_depth_;
  }
  void PassedOverEnd() {
    if (--passed_over_depth_ == 0) Follow();
  }
  void Text(std::string_view text) {
    if (Within(meter_.Text(text.size()))) handler_.Text(text);
  }
  void SkippedEntity(std::string_view name, bool parameter) {
    // After an unread parameter entity the declarations that follow are not
    // processed, as XML asks.
    if (parameter) return;
    // A declaration may lie where nothing is read: its text is not known.
    if (parser_.guards().left_unread()) guard_.Stop(UnreadDeclaration(name));
  }

  ExpatParser parser_;
  HandlerGuard guard_;
  ExpansionMeter meter_;
  ElementHandler& handler_;
  std::vector<Content> open_;          // what the elements handed over and open want
  std::size_t passed_over_depth_ = 0;  // elements open inside one that wants nothing
  Handlers installed_ = Handlers::kNone;
  bool installed_counting_ = false;
  bool root_started_ = false;
};

XML_CharacterDataHandler Reading::CountedText(bool counting) {
  // Text that no one reads, counted where entities may be.
  if (!counting) return nullptr;
  return [](void* self, const XML_Char*, int size) {
    Guarded(self, [&](Reading& r) { r.Within(r.meter_.Text(static_cast<std::size_t>(size))); });
  };
}

void Reading::Install(Handlers handlers) {
  installed_ = handlers;
  installed_counting_ = meter_.counting();
  XML_Parser p = parser_.get();
  const bool counting = meter_.counting();
  // CDATA sections are text to a handler: only counted, where entities may be.
  const XML_StartCdataSectionHandler counted_cdata =
      counting ? [](void* self) { Guarded(self, [](Reading& r) { r.Within(r.meter_.CData()); }); }
               : XML_StartCdataSectionHandler{};
  XML_SetStartCdataSectionHandler(p, counted_cdata);
  if (handlers == Handlers::kPassingOver) {
    XML_SetElementHandler(
        p,
        [](void* self, const XML_Char*, const XML_Char** attributes) {
          Guarded(self, [&](Reading& r) { r.PassedOverStart(attributes); });
        },
        [](void* self, const XML_Char*) { Guarded(self, [](Reading& r) { r.PassedOverEnd(); }); });
    XML_SetCharacterDataHandler(p, CountedText(counting));
    return;
  }
  XML_SetElementHandler(
      p,
      [](void* self, const XML_Char* name, const XML_Char** attributes) {
        Guarded(self, [&](Reading& r) { r.Start(name, attributes); });
      },
      [](void* self, const XML_Char*) { Guarded(self, [](Reading& r) { r.End(); }); });
  InstallText(handlers);
}

void Reading::InstallText(Handlers handlers) {
  installed_ = handlers;
  if (handlers == Handlers::kText) {
    XML_SetCharacterDataHandler(parser_.get(), [](void* self, const XML_Char* text, int size) {
      Guarded(self,
              [&](Reading& r) { r.Text(std::string_view(text, static_cast<std::size_t>(size))); });
    });
  } else {
    XML_SetCharacterDataHandler(parser_.get(), CountedText(meter_.counting()));
  }
}

// The piece of a document handed to the parser at a time, read piece by piece.
constexpr std::size_t kPiece = std::size_t{64} << 10;

}  // namespace

void ReadElementsInPieces(FileSystem& fs, const Path& path, ElementHandler& handler) {
  // The parser is made for the encoding that the first piece shows.
  std::optional<Reading> reading;
  try {
    ReadDocumentInPieces(fs, path, kPiece, [&](std::string_view piece) {
      if (!reading) reading.emplace(DetectEncoding(piece), 0, handler);
      reading->Feed(piece, false);
    });
    if (!reading) throw LoadError("el archivo está vacío", {});
    reading->Feed({}, true);
  } catch (const LoadError& e) {
    FailLoading(path, e);
  }
}

void ReadElements(FileSystem& fs, const Path& path, ElementHandler& handler) {
  FileBytes bytes = ReadDocument(fs, path);
  try {
    const DetectedEncoding detected = DetectEncoding(bytes.view());
    Reading reading(detected, bytes.size(), handler);
    reading.Read(std::move(bytes));
  } catch (const LoadError& e) {
    FailLoading(path, e);
  }
}

}  // namespace tvb::xml
