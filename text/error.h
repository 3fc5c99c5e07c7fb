// The project's error types. Every error carries a complete message for the user,
// in Spanish and UTF-8, in up to three parts, each on its own lines:
//   what happened, and where (the file, list, record, table, field or row);
//   what the run that the error ended left as it was ("No se ha cambiado ninguna
//   tabla."), told by that run, which alone knows it;
//   what the reader can do about it.
// Errors are thrown by the core and caught only by the front ends, which show
// what() as it stands.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvb {

class Error : public std::runtime_error {
 public:
  // `message` says what happened and where; `advice` what to do about it.
  explicit Error(std::string message, std::string advice = {});

  // The whole text: message, outcome and advice.
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& message() const { return message_; }
  const std::string& advice() const { return advice_; }

  // What the run that this error ended left as it was, told after the message.
  // The first outcome told stays: the part of a run that knows better (a
  // replacement that could not be undone at once) tells it first.
  void TellOutcome(std::string_view outcome);
  bool outcome_told() const { return !outcome_.empty(); }

 protected:
  // Adds a line to the message, where the thrower did not know all of it.
  void AddToMessage(std::string_view line);

 private:
  void Compose();

  std::string message_;
  std::string outcome_;
  std::string advice_;
  std::string text_;
};

// The chosen document does not exist: the front ends show "No existe archivo",
// the system's own text, as it stands.
class MissingFileError : public Error {
 public:
  MissingFileError() : Error("No existe archivo") {}
};

// A text that the toolkit integer conversion does not accept. Its message is the
// system's own text; a caller that knows where the text came from says so on a
// line of its own.
class ConversionError : public Error {
 public:
  using Error::Error;
};

// A value of a record of the document that a step cannot use, raised where the
// record is not known (a number that does not fit its table field, a code list
// with no code left): the walk over the list names the record.
class RecordValueError : public Error {
 public:
  using Error::Error;
  // "Viene del registro 12 de la lista MATERIAS."
  void NameRecord(std::string_view list, std::size_t number);
};

// Runs `run`, a whole run of the tool; an error that ends it tells `outcome`,
// what the run left as it was, unless a part of the run told one already. The
// missing document is told as it stands.
template <typename Run>
auto WithOutcome(std::string_view outcome, Run run) -> decltype(run()) {
  try {
    return run();
  } catch (const MissingFileError&) {
    throw;
  } catch (Error& error) {
    error.TellOutcome(outcome);
    throw;
  }
}

// An error the tool did not foresee (one that is not an Error), told to the
// person in Spanish, with its technical words after it and what to do:
//   Error interno: <detail>
//   No se ha cambiado nada. Envíe TRANSVB.LOG, de la carpeta <tables>, a quien le dé soporte.
// `tables` is the table directory as shown to the user.
std::string InternalErrorMessage(const std::string& detail, const std::string& tables);

}  // namespace tvb
