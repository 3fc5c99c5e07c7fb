#include "text/findings.h"

namespace tvb {

void Findings::Add(const Cause& cause, std::size_t place, std::string_view code) {
  std::size_t i = 0;
  while (i < findings_.size() && findings_[i].cause.what != cause.what) ++i;
  if (i == findings_.size()) {
    findings_.push_back({cause, 0, {}, {}});
    codes_seen_.emplace_back();
  }
  Finding& finding = findings_[i];
  ++finding.count;
  if (finding.places.size() < kShownPlaces) finding.places.push_back(place);
  if (!code.empty() && codes_seen_[i].emplace(code).second) finding.codes.emplace_back(code);
}

std::string CountOf(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string MoreTeachersLine(std::size_t listed) {
  return "  … " + CountOf(listed - kSummaryTeachers, "profesor más", "profesores más") +
         " (el informe completo los trae todos)\n";
}

std::string DescribeFindings(const Findings& findings, PlaceWords words) {
  std::string text;
  for (const Finding& finding : findings.all()) {
    // The numbers are named, unless what is counted is what they number.
    const bool counts_places = finding.cause.one.starts_with(std::string(words.one) + " ");
    std::string places;
    if (!counts_places) places.append(finding.count == 1 ? words.one : words.many).append(" ");
    for (std::size_t i = 0; i < finding.places.size(); ++i) {
      places.append(i == 0 ? "" : ", ").append(std::to_string(finding.places[i]));
    }
    if (finding.count > finding.places.size()) places += ", …";
    text += "AVISO: " + finding.cause.what + ": " +
            CountOf(finding.count, finding.cause.one, finding.cause.many) + " (" + places + ")\n";
    std::string codes;
    for (const std::string& code : finding.codes) {
      codes.append(codes.empty() ? "" : ", ").append(code);
    }
    if (!codes.empty()) text += "       códigos: " + codes + "\n";
  }
  return text;
}

std::size_t TotalCount(const Findings& findings) {
  std::size_t total = 0;
  for (const Finding& finding : findings.all()) total += finding.count;
  return total;
}

}  // namespace tvb
