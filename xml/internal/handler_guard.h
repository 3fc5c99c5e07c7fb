// The guard around the work of a parser's handlers. An exception cannot cross the
// parser, so a handler's work runs guarded: a shortage of memory, or a document
// larger than this tool's sizes, stops the reading with its reason in Spanish;
// any other exception is kept, the reading stopped, and thrown again once the
// parser has returned. A handler may also stop the reading for a reason of its
// own; the first reason stands. Once stopped, no further work runs.
// Internal to this folder.
#pragma once

#include <expat.h>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "xml/internal/expat_parser.h"
#include "xml/internal/parse_reasons.h"

namespace tvb::xml {

class HandlerGuard {
 public:
  explicit HandlerGuard(XML_Parser parser) : parser_(parser) {}
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;

  // Runs `work()`, unless the reading has stopped.
  template <typename Work>
  void Run(Work&& work) {
    if (failure_ || thrown_) return;
    try {
      std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
      Stop({"memoria insuficiente", LoadFault::kMemory});
    } catch (const std::length_error&) {
      Stop({"el documento es demasiado grande para esta herramienta", LoadFault::kTool});
    } catch (...) {
      thrown_ = std::current_exception();
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  // Stops the reading for `why`.
  void Stop(ParseFailure why) {
    if (!failure_) failure_ = std::move(why);
    XML_StopParser(parser_, XML_FALSE);
  }

  // For a parse that did not succeed: throws again what a handler threw, else
  // the LoadError for why `parser` stopped (ExpatParser::Fail).
  [[noreturn]] void Fail(const ExpatParser& parser, bool root_started) const {
    if (thrown_) std::rethrow_exception(thrown_);
    parser.Fail(failure_, root_started);
  }

 private:
  XML_Parser parser_;
  std::optional<ParseFailure> failure_;
  std::exception_ptr thrown_;
};

}  // namespace tvb::xml
