// Why a document did not load, and where: the reason in Spanish and the line and
// column (both from 1, the column counted in characters), and who can put it
// right. FailLoading (document_file.h) turns it into the error the user reads,
// naming the file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tvb::xml {

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Who can put right a document that did not load.
enum class LoadFault {
  kDocument,     // the document itself is not one this tool reads: get it again
  kUnsupported,  // well-formed, but written in a way this tool cannot copy
  kMemory,       // the machine ran short of memory
  kTool,         // the parser was driven wrongly: a fault of this tool
};

class LoadError : public std::runtime_error {
 public:
  LoadError(const std::string& reason, TextPosition at, LoadFault why = LoadFault::kDocument)
      : std::runtime_error(reason), position(at), fault(why) {}
  TextPosition position;
  LoadFault fault;
};

}  // namespace tvb::xml
