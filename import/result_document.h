// The result document handed back to the management system: the chosen document
// with its outputs element SALIDAS replaced by a status block and one list per
// teacher holding that teacher's timetable slots, saved beside the chosen file.
//
//   <SALIDAS>
//     <ERROR> CN_ERROR "0", TE_ERROR "Servicio finalizado Correctamente",
//             "REGISTROS RECUPERADOS" the number of teachers </ERROR>
//     <listasal seq="EMP_n"> X_EMPLEADO, F_TOMAPOS,
//       <listasal seq="TRAMO_m"> X_ACTIVIDAD, N_DIASEMANA, X_TRAMO, X_DEPCENTRO,
//                                X_MATERIAOMC, X_UNIDAD </listasal> ...
//     </listasal> ...
//   </SALIDAS>
//
// Each value is a <salida dato="NAME">text</salida>. The chosen document is read
// once, without a tree, and copied (xml/streamed_save.h); the content is streamed
// into the copy, a temporary file, as the run walks the timetable; only Commit()
// puts the file in place, so a run that fails leaves an earlier result file
// intact.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "xml/streamed_save.h"

namespace tvb {

// The six values of a slot, ANSI text, in the order they are written; views of
// the texts that the lookups found.
struct SlotValues {
  std::string_view actividad;   // X_ACTIVIDAD: task number, or the task key of a task
  std::string_view diasemana;   // N_DIASEMANA: day of the week
  std::string_view tramo;       // X_TRAMO: period key
  std::string_view depcentro;   // X_DEPCENTRO: room key
  std::string_view materiaomc;  // X_MATERIAOMC: subject key
  std::string_view unidad;      // X_UNIDAD: group key
};

class ResultDocument {
 public:
  // Reads the chosen document `source` and copies it to a temporary beside
  // `target`, up to where the new SALIDAS goes. A document that does not load, or
  // whose root has no SALIDAS, is an error.
  ResultDocument(FileSystem& fs, const Path& source, const Path& target);

  void Status(std::size_t teacher_count);
  // Opens the list of teacher number `n`, with its two values.
  void BeginTeacher(std::size_t n, std::string_view employee, std::string_view post_date);
  void Slot(std::size_t m, const SlotValues& values);
  void EndTeacher();
  // Copies the rest of the chosen document; returns the fingerprint of the
  // result's bytes.
  Fingerprint Finish() { return save_.Finish(); }
  // Puts the result in place (after Finish()).
  void Commit() { save_.Commit(); }

 private:
  xml::StreamedSave save_;
  // A teacher list's two values, and a slot list with its six values, in the
  // order they are written.
  const xml::StreamedSave::LeafShape employee_, post_date_;
  const xml::StreamedSave::RecordShape slot_;
};

}  // namespace tvb
