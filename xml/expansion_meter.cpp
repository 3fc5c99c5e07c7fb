#include "xml/internal/expansion_meter.h"

#include <string_view>

namespace tvb::xml {
namespace {

// Entities may add this much beyond what the document's own bytes hold.
constexpr std::size_t kExpansionAllowance = std::size_t{16} << 20;

}  // namespace

ExpansionMeter::ExpansionMeter(XML_Parser parser, std::size_t input)
    : parser_(parser), limit_(kExpansionAllowance + input) {}

ParseFailure ExpansionMeter::Exceeded() {
  return {"las referencias a entidades se expanden más de lo admitido", LoadFault::kDocument};
}

bool ExpansionMeter::Element(const XML_Char** attributes) {
  // Without a document type there are no entities but the five predefined ones.
  if (!has_document_type_) return true;
  std::size_t attribute_bytes = 0;
  for (const XML_Char** at = attributes; *at; at += 2) {
    attribute_bytes += std::string_view(at[1]).size() + kAttributeBytes;
  }
  const Charged charged = Charge(kNodeBytes + attribute_bytes);
  if (charged.from_entity) return charged.within;
  // Values longer than the tag came from entities, or are declared defaults.
  const auto tag = static_cast<std::size_t>(XML_GetCurrentByteCount(parser_));
  return attribute_bytes <= tag || Expand(attribute_bytes - tag);
}

ExpansionMeter::Charged ExpansionMeter::Charge(std::size_t bytes) {
  if (!has_document_type_) return {false, true};
  const XML_Index at = XML_GetCurrentByteIndex(parser_);
  if (at != last_index_) {
    last_index_ = at;
    return {false, true};
  }
  return {true, Expand(bytes)};
}

bool ExpansionMeter::Expand(std::size_t bytes) {
  expanded_ += bytes;
  return expanded_ <= limit_;
}

}  // namespace tvb::xml
