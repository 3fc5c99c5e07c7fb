#include "xml/internal/source_reading.h"

#include <expat.h>

#include <stdexcept>
#include <utility>

#include "xml/internal/characters.h"
#include "xml/internal/expat_parser.h"
#include "xml/internal/handler_guard.h"

namespace tvb::xml {
namespace {

std::string_view View(const XML_Char* text) { return text ? std::string_view(text) : ""; }

// What an element's content shows of the layout that new content in it takes:
// whether the element holds text, whose content the layout writes inline (text
// that is not whitespace, CDATA, or whitespace alone; whitespace that only
// separates children is layout), and where the whitespace before its end tag
// starts.
struct ContentLayout {
  bool holds_text = false;      // text that is not whitespace, CDATA, an unread reference
  bool has_child = false;       // an element, a comment or a processing instruction
  bool has_whitespace = false;  // whitespace that only separates children
  bool keeps_all_text = false;  // a value node, or inside one: whitespace is text too
  // Where the whitespace before the end tag starts, while it is the source's own
  // text (no entity's replacement text): new content may go before it.
  std::optional<std::size_t> trailing_space;

  // An element whose only content is whitespace keeps it as text.
  bool HoldsText() const { return holds_text || (has_whitespace && !has_child); }
  void Child() {
    has_child = true;
    trailing_space.reset();
  }
  void Text() {
    holds_text = true;
    trailing_space.reset();
  }
  // Whitespace at byte `own` of the source, or from an entity (nullopt).
  void Whitespace(std::optional<std::size_t> own) {
    if (keeps_all_text) return Text();
    has_whitespace = true;
    if (!own) {
      trailing_space.reset();
    } else if (!trailing_space) {
      trailing_space = own;
    }
  }
};

enum class Phase {
  kSeeking,          // the element left out is still to come
  kLeavingOut,       // inside it
  kSeekingReceiver,  // after it: a later one of its name receives the content
  kReceiving,        // inside that one
  kReceived,         // after it: an empty new element goes last in the root
  kEnded             // after the root
};

}  // namespace

struct SourceReading::Impl {
  Impl(FileBytes bytes, const DetectedEncoding& encoding, std::string_view replaced_name,
       std::string_view value_element_name)
      : parsing(std::make_unique<Parsing>(encoding)),
        source_encoding(encoding.encoding),
        replaced(replaced_name),
        value_element(value_element_name) {
    source = parsing->parser.Take(std::move(bytes));
    const bool utf16 =
        encoding.encoding == Encoding::kUtf16LE || encoding.encoding == Encoding::kUtf16BE;
    unit = utf16 ? 2 : 1;
    if (encoding.byte_order_mark) mark_size = utf16 ? 2 : 3;
    Install();
    if (XML_ParseBuffer(Parser(), static_cast<int>(source.size()), XML_TRUE) != XML_STATUS_OK) {
      parsing->guard.Fail(parsing->parser, root_started);
    }
    size = source.size();
    if (!places.empty()) joined = JoinedAfterLeftOut();
  }

  // Runs a handler's work under the reading's guard.
  template <typename Work>
  static void Guarded(void* self, Work work) {
    Impl& impl = *static_cast<Impl*>(self);
    impl.parsing->guard.Run([&] { work(impl); });
  }

  void Install();
  void InstallContentHandlers();
  // While the element left out goes by: only its end matters, and its depth.
  void InstallLeavingOutHandlers();

  void Stop(ParseFailure why) { parsing->guard.Stop(std::move(why)); }

  std::size_t Here() const {
    return static_cast<std::size_t>(XML_GetCurrentByteIndex(Parser()));
  }
  std::size_t HereEnd() const {
    return Here() + static_cast<std::size_t>(XML_GetCurrentByteCount(Parser()));
  }
  // Whether the source has the ASCII character `c` at byte `at`.
  bool SourceHas(std::size_t at, char c) const {
    if (at + unit > source.size()) return false;
    switch (source_encoding) {
      case Encoding::kUtf16LE:
        return source[at] == c && source[at + 1] == '\0';
      case Encoding::kUtf16BE:
        return source[at] == '\0' && source[at + 1] == c;
      default:
        return source[at] == c;
    }
  }
  // Whether the event now reported comes from an entity's replacement text: the
  // parser reports such events at the reference, "&name;".
  bool FromEntity() const {
    const std::size_t at = Here();
    return SourceHas(at, '&') && !SourceHas(at + unit, '#');
  }
  // The layout of the element that holds what is reported now, where it matters:
  // the root's and the receiving element's.
  ContentLayout* Around() {
    if (depth == 1) return &root;
    if (depth == 2 && phase == Phase::kReceiving) return &receiver;
    return nullptr;
  }
  // New content before the end tag at byte `end_tag` of an element with `layout`.
  InsertionPlace Before(std::size_t end_tag, const ContentLayout& layout, InsertionPlace::Kind kind,
                        bool inline_content) const {
    InsertionPlace at;
    at.kind = kind;
    at.offset = !inline_content && layout.trailing_space ? *layout.trailing_space : end_tag;
    at.resume = at.offset;
    at.depth = depth;
    at.inline_content = inline_content;
    at.line_break_after = !inline_content && !layout.trailing_space;
    return at;
  }

  std::optional<char> JoinedAfterLeftOut() const;
  void StartElement(std::string_view name);
  void EndElement();
  void Text(std::string_view text);
  void SkippedEntity(std::string_view name, bool parameter);

  // The parser and the guard of its handlers. The parser's buffer holds the
  // source's bytes until KeepFrom() lets go of both.
  struct Parsing {
    explicit Parsing(const DetectedEncoding& encoding) : parser(encoding), guard(parser.get()) {}
    ExpatParser parser;
    HandlerGuard guard;
  };
  XML_Parser Parser() const { return parsing->parser.get(); }

  std::unique_ptr<Parsing> parsing;
  Encoding source_encoding;
  std::string replaced;
  std::string value_element;  // an element that keeps all its text
  // The source's bytes: in the parser's buffer while it is read, then those
  // from `kept_from` on, in `kept`.
  std::string_view source;
  std::string kept;
  std::size_t kept_from = 0, size = 0;
  std::optional<char> joined;
  std::size_t unit = 1, mark_size = 0;
  std::vector<InsertionPlace> places;
  std::optional<SourceDeclaration> declaration;
  std::pair<std::size_t, std::size_t> left_out;
  std::string root_name;
  bool root_started = false;
  Phase phase = Phase::kSeeking;
  std::size_t depth = 0;  // of the open elements, the root's being 1
  ContentLayout root, receiver;
};

void SourceReading::Impl::Install() {
  XML_SetUserData(Parser(), this);
  InstallContentHandlers();
  XML_SetXmlDeclHandler(Parser(), [](void* self, const XML_Char* version,
                                         const XML_Char* encoding, int standalone) {
    Guarded(self, [&](Impl& impl) {
      impl.declaration = SourceDeclaration{impl.Here(), impl.HereEnd(), std::string(View(version)),
                                           std::string(View(encoding)),
                                           standalone < 0 ? ""
                                           : standalone   ? "yes"
                                                          : "no"};
    });
  });
  XML_SetSkippedEntityHandler(Parser(), [](void* self, const XML_Char* name, int parameter) {
    Guarded(self, [&](Impl& impl) { impl.SkippedEntity(View(name), parameter != 0); });
  });
}

void SourceReading::Impl::InstallContentHandlers() {
  XML_SetElementHandler(
      Parser(),
      [](void* self, const XML_Char* name, const XML_Char**) {
        Guarded(self, [&](Impl& impl) { impl.StartElement(View(name)); });
      },
      [](void* self, const XML_Char*) { Guarded(self, [](Impl& impl) { impl.EndElement(); }); });
  XML_SetCharacterDataHandler(Parser(), [](void* self, const XML_Char* text, int size) {
    Guarded(self,
            [&](Impl& impl) { impl.Text(std::string_view(text, static_cast<std::size_t>(size))); });
  });
  // A CDATA section is text, whitespace or not.
  const XML_StartCdataSectionHandler cdata = [](void* self) {
    Guarded(self, [](Impl& impl) {
      if (ContentLayout* around = impl.Around()) around->Text();
    });
  };
  XML_SetCdataSectionHandler(Parser(), cdata, cdata);
  XML_SetCommentHandler(Parser(), [](void* self, const XML_Char*) {
    Guarded(self, [](Impl& impl) {
      if (ContentLayout* around = impl.Around()) around->Child();
    });
  });
  XML_SetProcessingInstructionHandler(Parser(),
                                      [](void* self, const XML_Char*, const XML_Char*) {
                                        Guarded(self, [](Impl& impl) {
                                          if (ContentLayout* around = impl.Around())
                                            around->Child();
                                        });
                                      });
}

void SourceReading::Impl::InstallLeavingOutHandlers() {
  XML_SetElementHandler(
      Parser(),
      [](void* self, const XML_Char*, const XML_Char**) { ++static_cast<Impl*>(self)->depth; },
      [](void* self, const XML_Char*) {
        Impl& impl = *static_cast<Impl*>(self);
        if (impl.depth-- > 2) return;
        impl.left_out.second = impl.HereEnd();
        impl.phase = Phase::kSeekingReceiver;
        impl.InstallContentHandlers();
      });
  XML_SetCharacterDataHandler(Parser(), nullptr);
  XML_SetCdataSectionHandler(Parser(), nullptr, nullptr);
  XML_SetCommentHandler(Parser(), nullptr);
  XML_SetProcessingInstructionHandler(Parser(), nullptr);
}

void SourceReading::Impl::StartElement(std::string_view name) {
  ContentLayout* around = Around();
  if (around) around->Child();
  if (++depth == 1) {
    root_started = true;
    root_name = name;
    root.keeps_all_text = name == value_element;
    return;
  }
  if (depth != 2 || name != replaced) return;
  if (phase != Phase::kSeeking && phase != Phase::kSeekingReceiver) return;
  // Left out or received, the element's bytes must be the source's own: one that
  // an entity reference stands for is not there to leave out or to open.
  if (!SourceHas(Here(), '<')) {
    return Stop({"el elemento «" + std::string(name) +
                     "» sale de una referencia a una entidad, y esta herramienta no sabe "
                     "reemplazarlo ahí",
                 LoadFault::kUnsupported});
  }
  if (phase == Phase::kSeeking) {
    left_out.first = Here();
    phase = Phase::kLeavingOut;
    InstallLeavingOutHandlers();
  } else {
    receiver = ContentLayout{};
    receiver.keeps_all_text = root.keeps_all_text || name == value_element;
    phase = Phase::kReceiving;
  }
}

void SourceReading::Impl::EndElement() {
  if (depth == 2 && phase == Phase::kReceiving) {
    phase = Phase::kReceived;
    const std::size_t end = Here();
    // "<name/>" ends where it starts: its end is reported after its "/>".
    if (XML_GetCurrentByteCount(Parser()) == 0) {
      InsertionPlace at;
      at.kind = InsertionPlace::Kind::kIntoEmptyTag;
      at.offset = end - 2 * unit;
      at.resume = end;
      at.depth = 1;
      at.inline_content = root.HoldsText();
      places.push_back(at);
    } else {
      places.push_back(Before(end, receiver, InsertionPlace::Kind::kIntoElement,
                              receiver.HoldsText() || root.HoldsText()));
    }
  } else if (depth == 1) {
    const bool place_left = phase == Phase::kSeekingReceiver || phase == Phase::kReceived;
    phase = Phase::kEnded;
    if (place_left) {
      places.push_back(Before(Here(), root, InsertionPlace::Kind::kNewElement, root.HoldsText()));
    }
  }
  --depth;
}

void SourceReading::Impl::Text(std::string_view text) {
  ContentLayout* around = Around();
  if (!around) return;
  if (!IsXmlWhitespace(text)) return around->Text();
  around->Whitespace(FromEntity() ? std::nullopt : std::optional<std::size_t>(Here()));
}

void SourceReading::Impl::SkippedEntity(std::string_view name, bool parameter) {
  // After an unread parameter entity the declarations that follow are not
  // processed, as XML asks.
  if (parameter) return;
  // A declaration may lie where nothing is read: its text is not known.
  if (parsing->parser.guards().left_unread()) return Stop(UnreadDeclaration(name));
  // Declared nowhere, in a document type with parameter entities: a validity
  // error, not a well-formedness one. The reference stands for text.
  if (ContentLayout* around = Around()) around->Text();
}

SourceReading::SourceReading(FileBytes bytes, const DetectedEncoding& encoding,
                             std::string_view replaced, std::string_view value_element)
    : impl_(std::make_unique<Impl>(std::move(bytes), encoding, replaced, value_element)) {}

SourceReading::~SourceReading() = default;

const std::vector<InsertionPlace>& SourceReading::places() const { return impl_->places; }
std::size_t SourceReading::size() const { return impl_->size; }

std::string_view SourceReading::bytes(std::size_t from, std::size_t to) const {
  const Impl& impl = *impl_;
  if (from < impl.kept_from || from > to || to > impl.size) {
    throw std::logic_error("bytes of the source asked for outside those kept");
  }
  return impl.source.substr(from - impl.kept_from, to - from);
}

void SourceReading::KeepFrom(std::size_t offset) {
  Impl& impl = *impl_;
  if (offset < impl.kept_from || offset > impl.size) {
    throw std::logic_error("bytes of the source let go of before they were kept");
  }
  impl.kept = std::string(impl.source.substr(offset - impl.kept_from));
  impl.parsing.reset();
  impl.source = impl.kept;
  impl.kept_from = offset;
}
std::size_t SourceReading::unit() const { return impl_->unit; }
std::size_t SourceReading::mark_size() const { return impl_->mark_size; }
const std::optional<SourceDeclaration>& SourceReading::declaration() const {
  return impl_->declaration;
}
std::pair<std::size_t, std::size_t> SourceReading::left_out() const { return impl_->left_out; }

std::optional<char> SourceReading::Impl::JoinedAfterLeftOut() const {
  const std::size_t before = left_out.first, after = left_out.second;
  const auto has = [&](std::size_t back, std::size_t at, char c) {
    return before >= back && SourceHas(at, c);
  };
  // The markup before the element ends with '>', so what these find is text.
  const bool cdata_end =
      (has(2 * unit, before - 2 * unit, ']') && has(unit, before - unit, ']') &&
       has(0, after, '>')) ||
      (has(unit, before - unit, ']') && has(0, after, ']') && has(0, after + unit, '>'));
  const bool line_end = has(unit, before - unit, '\r') && has(0, after, '\n');
  if (!cdata_end && !line_end) return std::nullopt;
  return cdata_end && !has(0, after, ']') ? '>' : cdata_end ? ']' : '\n';
}
std::optional<char> SourceReading::joined_after_left_out() const { return impl_->joined; }

const std::string& SourceReading::root_name() const { return impl_->root_name; }

}  // namespace tvb::xml
