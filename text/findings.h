// What a run passed over, or could not match, told to the user. Findings are
// grouped by cause, so that thousands of rows with one cause make one entry: how
// many there were, the first few places (record or row numbers), and every
// distinct code involved. All text is UTF-8, ready to be shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tvb {

// A reason for passing something over, and how one and many of the things
// passed over are called, so that the count agrees with its words.
struct Cause {
  std::string what;  // "lista AULAS, menos de dos valores"
  std::string one;   // "registro pasado por alto"
  std::string many;  // "registros pasados por alto"
};

struct Finding {
  Cause cause;
  std::size_t count = 0;            // how many records or rows
  std::vector<std::size_t> places;  // the first few numbers (from 1), in the order met
  std::vector<std::string> codes;   // every distinct code, in the order first met
};

class Findings {
 public:
  // Places kept per cause; the count goes on.
  static constexpr std::size_t kShownPlaces = 5;

  // One more record or row for `cause`, numbered `place`, with `code` where it
  // has one (an empty code is not listed).
  void Add(const Cause& cause, std::size_t place, std::string_view code = {});
  const std::vector<Finding>& all() const { return findings_; }
  bool empty() const { return findings_.empty(); }

 private:
  std::vector<Finding> findings_;
  std::vector<std::unordered_set<std::string>> codes_seen_;
};

// How many records or rows all the findings count together.
std::size_t TotalCount(const Findings& findings);

// How much of a long report its text shows: the first lines of each long part
// (on screen), or every line (in a report file).
enum class Detail { kSummary, kFull };

// "1 fila", "3 filas": a count with the words that agree with it.
std::string CountOf(std::size_t count, std::string_view one, std::string_view many);

// Teachers named one by one in a summary of an import's report.
inline constexpr std::size_t kSummaryTeachers = 10;

// The line that stands, in a summary, for the teachers of a list past the
// first kSummaryTeachers of `listed`: "  … 3 profesores más (el informe completo
// los trae todos)".
std::string MoreTeachersLine(std::size_t listed);

// What the numbers of the places are, one and many: "registro", "registros".
struct PlaceWords {
  std::string_view one;
  std::string_view many;
};
inline constexpr PlaceWords kRecords{"registro", "registros"};

// The findings as lines for the user, each marked as a warning, its places
// named by `places` unless what is counted is what they number:
//   AVISO: lista AULAS, menos de dos valores: 3 registros pasados por alto (4, 9, 12)
//          códigos: A1, A2
//   AVISO: sesiones con un aula que no está en AULAT: 2 sesiones escritas sin aula
//          (filas de SOLUC 6, 7)
// Nothing when there are none.
std::string DescribeFindings(const Findings& findings, PlaceWords places);

}  // namespace tvb
