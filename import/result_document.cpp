/*
 * Writes the result's SALIDAS content into a streamed copy of the chosen document. The constructor
 * copies the source up to SALIDAS; then Status, and BeginTeacher with its Slot calls closed by
 * EndTeacher, append elements in call order, each value a salida leaf. The calls must nest: each
 * Open has its Close.
 */
#include "import/result_document.h"

#include <charconv>
#include <iterator>

#include "text/error.h"

namespace tvb {
namespace {

void Value(xml::StreamedSave& save, std::string_view name, std::string_view text) {
  save.Leaf("salida", "dato", name, text);
}

// The copy of the chosen document with SALIDAS replaced. A document without it
// is not one that Brivo handed over for the timetable.
xml::StreamedSave ReplacingOutputs(FileSystem& fs, const Path& source, const Path& target) {
  try {
    return xml::StreamedSave(fs, source, "SALIDAS", target, "salida");
  } catch (const xml::MissingChildError& error) {
    throw Error(error.message(),
                "Elija el documento que Brivo preparó para Vestrano (el que se exportó), o "
                "vuelva a obtenerlo de Brivo, y vuelva a importar.");
  }
}

}  // namespace

ResultDocument::ResultDocument(FileSystem& fs, const Path& source, const Path& target)
    : save_(ReplacingOutputs(fs, source, target)),
      employee_("salida", "dato", "X_EMPLEADO"),
      post_date_("salida", "dato", "F_TOMAPOS"),
      slot_("listasal", "seq", "TRAMO_",
            {{"salida", "dato", "X_ACTIVIDAD"},
             {"salida", "dato", "N_DIASEMANA"},
             {"salida", "dato", "X_TRAMO"},
             {"salida", "dato", "X_DEPCENTRO"},
             {"salida", "dato", "X_MATERIAOMC"},
             {"salida", "dato", "X_UNIDAD"}}) {}

void ResultDocument::Status(std::size_t teacher_count) {
  save_.Open("ERROR", "", "");
  Value(save_, "CN_ERROR", "0");
  Value(save_, "TE_ERROR", "Servicio finalizado Correctamente");
  Value(save_, "REGISTROS RECUPERADOS", std::to_string(teacher_count));
  save_.Close();
}

void ResultDocument::BeginTeacher(std::size_t n, std::string_view employee,
                                  std::string_view post_date) {
  // For n = 3 this opens listasal seq="EMP_3", left open for the slots until EndTeacher.
  save_.Open("listasal", "seq", "EMP_" + std::to_string(n));
  save_.Leaf(employee_, employee);
  save_.Leaf(post_date_, post_date);
}

void ResultDocument::Slot(std::size_t m, const SlotValues& values) {
  char digits[24];
  // 24 bytes hold any 64-bit count (20 digits at most); the view ends at to_chars' ptr, so no
  // terminator is needed.
  const std::string_view number(digits, std::to_chars(digits, std::end(digits), m).ptr);
  // This order must match slot_'s six shapes, since Record pairs them by position.
  const std::string_view texts[] = {values.actividad, values.diasemana,  values.tramo,
                                    values.depcentro, values.materiaomc, values.unidad};
  save_.Record(slot_, number, texts);
}

void ResultDocument::EndTeacher() { save_.Close(); }


}  // namespace tvb
