// The timetables page that every import writes, timed alone: the import runs in
// memory first (its dry run, which writes nothing), then the page of what it
// placed is made and written as the import writes it, through a file put in
// place whole, to a scratch name in the table directory that is removed after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bench/floors.h"
#include "files/file_system.h"

namespace tvb::bench {

struct PageTiming {
  std::uint64_t bytes = 0;
  Duration time;
};

PageTiming TimePage(const Path& document, const Path& tables);

// The timing as one line of text, and back, to hand it from a child process.
std::string ToLine(const PageTiming& timing);
PageTiming PageTimingFromLine(std::string_view line);

}  // namespace tvb::bench
