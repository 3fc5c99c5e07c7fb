/*
 * Keeps an error's message, outcome and advice apart and rebuilds the full text after each change,
 * so what() always shows all three parts, while the runtime_error base holds only the first
 * message. The first non-empty outcome told is kept. A record error adds a line naming its list
 * and record, and an internal error message is assembled in Spanish.
 */
#include "text/error.h"

#include <utility>

namespace tvb {

// The base is built before the members, so it copies the message before message_ takes it by move.
Error::Error(std::string message, std::string advice)
    : std::runtime_error(message), message_(std::move(message)), advice_(std::move(advice)) {
  Compose();
}

void Error::TellOutcome(std::string_view outcome) {
  if (!outcome_.empty() || outcome.empty()) return;
  outcome_ = outcome;
  Compose();
}

void Error::AddToMessage(std::string_view line) {
  message_.append("\n").append(line);
  Compose();
}

void Error::Compose() {
  text_ = message_;
  for (const std::string* part : {&outcome_, &advice_}) {
    // An empty part adds no line: message "A" with advice "B" and no outcome gives "A\nB".
    if (!part->empty()) text_.append("\n").append(*part);
  }
}

void RecordValueError::NameRecord(std::string_view list, std::size_t number) {
  AddToMessage("Viene del registro " + std::to_string(number) + " de la lista " +
               std::string(list) + ".");
}

std::string InternalErrorMessage(const std::string& detail, const std::string& tables) {
  return "Error interno: " + detail +
         "\nNo se ha cambiado nada. Envíe TRANSVB.LOG, de la carpeta " + tables +
         ", a quien le dé soporte.";
}

}  // namespace tvb
