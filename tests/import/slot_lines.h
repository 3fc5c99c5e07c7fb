// The teachers and slots of a result as lines, texts spelled out, for tests to
// compare: each teacher's employee key, then each slot as "teacher:|v1|…|v6".
#pragma once

#include <string>
#include <vector>

#include "import/result_slots.h"

namespace tvb::testing {

inline std::vector<std::string> SlotLines(const ResultSlots& slots) {
  std::vector<std::string> lines;
  for (const ResultSlots::Code teacher : slots.teachers()) {
    lines.push_back(std::string(slots.Text(teacher)));
  }
  for (const ResultSlots::Slot& slot : slots.slots()) {
    std::string line = std::to_string(slot.teacher) + ":";
    for (const ResultSlots::Code value : slot.values) line += "|" + std::string(slots.Text(value));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tvb::testing
