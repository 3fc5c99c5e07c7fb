// The eight timetable tables that the tool writes or reads, in one place: every
// table and field name that the export, the import, the kept set, the journal
// and the messages use comes from here, and so does the listing that tests and
// scripts read (tvb_schema). Seven are rebuilt by every export; SOLUC, the
// solved timetable, is written by the timetabling program and only read here.
// Field names, kinds, widths and order are those of the files the timetabling
// program expects.
//
// Each table is a TableDef (kAsignomt) and each of its fields a TableField in
// the table's namespace, named as the field is (asignomt::CODLARGO).
#pragma once

#include <string_view>
#include <vector>

#include "tables/table_def.h"

namespace tvb::tables {

// Subjects and tasks.
inline constexpr FieldDef kAsignomtFields[] = {
    {"COD", FieldKind::kText, 4},       {"CODLARGO", FieldKind::kText, 8},
    {"NOMBRE", FieldKind::kText, 40},   {"MATERIA", FieldKind::kText, 8},
    {"CODTAREA", FieldKind::kText, 12},
};
inline constexpr TableDef kAsignomt{"ASIGNOMT", kAsignomtFields};
namespace asignomt {
inline constexpr TableField COD = kAsignomt.Field("COD"), CODLARGO = kAsignomt.Field("CODLARGO"),
                            NOMBRE = kAsignomt.Field("NOMBRE"),
                            MATERIA = kAsignomt.Field("MATERIA"),
                            CODTAREA = kAsignomt.Field("CODTAREA");
}  // namespace asignomt

// Teachers.
inline constexpr FieldDef kProftFields[] = {
    {"ABREV", FieldKind::kText, 4},       {"NOMBRE", FieldKind::kText, 40},
    {"DEPART", FieldKind::kText, 40},     {"DNI", FieldKind::kInteger, 0},
    {"X_EMPLEADO", FieldKind::kText, 10}, {"F_TOMAPOS", FieldKind::kText, 10},
};
inline constexpr TableDef kProft{"PROFT", kProftFields};
namespace proft {
inline constexpr TableField ABREV = kProft.Field("ABREV"), NOMBRE = kProft.Field("NOMBRE"),
                            DEPART = kProft.Field("DEPART"), DNI = kProft.Field("DNI"),
                            X_EMPLEADO = kProft.Field("X_EMPLEADO"),
                            F_TOMAPOS = kProft.Field("F_TOMAPOS");
}  // namespace proft

// Rooms.
inline constexpr FieldDef kAulatFields[] = {
    {"ABREV", FieldKind::kText, 4},      {"NOMBRE", FieldKind::kText, 40},
    {"EDIFICIO", FieldKind::kText, 1},   {"MAXALUM", FieldKind::kInteger, 0},
    {"DEPCENTRO", FieldKind::kText, 10},
};
inline constexpr TableDef kAulat{"AULAT", kAulatFields};
namespace aulat {
inline constexpr TableField ABREV = kAulat.Field("ABREV"), NOMBRE = kAulat.Field("NOMBRE"),
                            EDIFICIO = kAulat.Field("EDIFICIO"), MAXALUM = kAulat.Field("MAXALUM"),
                            DEPCENTRO = kAulat.Field("DEPCENTRO");
}  // namespace aulat

// Courses.
inline constexpr FieldDef kCursostFields[] = {
    {"ABREV", FieldKind::kText, 3}, {"TURNO", FieldKind::kText, 1},  {"NIVEL", FieldKind::kText, 5},
    {"CURSO", FieldKind::kText, 3}, {"CLAVE", FieldKind::kText, 10},
};
inline constexpr TableDef kCursost{"CURSOST", kCursostFields};
namespace cursost {
inline constexpr TableField ABREV = kCursost.Field("ABREV"), TURNO = kCursost.Field("TURNO"),
                            NIVEL = kCursost.Field("NIVEL"), CURSO = kCursost.Field("CURSO"),
                            CLAVE = kCursost.Field("CLAVE");
}  // namespace cursost

// Groups.
inline constexpr FieldDef kGrupostFields[] = {
    {"ABREV", FieldKind::kText, 4},       {"TURNO", FieldKind::kText, 1},
    {"NIVEL", FieldKind::kText, 5},       {"CURSO", FieldKind::kText, 3},
    {"GRUPO", FieldKind::kText, 2},       {"CLAVE", FieldKind::kText, 10},
    {"CLAVECURSO", FieldKind::kText, 10},
};
inline constexpr TableDef kGrupost{"GRUPOST", kGrupostFields};
namespace grupost {
inline constexpr TableField ABREV = kGrupost.Field("ABREV"), TURNO = kGrupost.Field("TURNO"),
                            NIVEL = kGrupost.Field("NIVEL"), CURSO = kGrupost.Field("CURSO"),
                            GRUPO = kGrupost.Field("GRUPO"), CLAVE = kGrupost.Field("CLAVE"),
                            CLAVECURSO = kGrupost.Field("CLAVECURSO");
}  // namespace grupost

// Teaching assignments.
inline constexpr FieldDef kAsigtFields[] = {
    {"CASIG", FieldKind::kText, 4},  {"CPROF", FieldKind::kText, 4},
    {"CGRUP", FieldKind::kText, 4},  {"CAULA", FieldKind::kText, 4},
    {"TURNO", FieldKind::kText, 1},  {"NIVEL", FieldKind::kText, 5},
    {"CURSO", FieldKind::kText, 3},  {"GRUPO", FieldKind::kText, 2},
    {"HORAS", FieldKind::kReal, 0},  {"SESIONES", FieldKind::kText, 20},
    {"CLAVE", FieldKind::kText, 10}, {"CLAVECURSO", FieldKind::kText, 10},
    {"TAREA", FieldKind::kText, 10},
};
inline constexpr TableDef kAsigt{"ASIGT", kAsigtFields};
namespace asigt {
inline constexpr TableField CASIG = kAsigt.Field("CASIG"), CPROF = kAsigt.Field("CPROF"),
                            CGRUP = kAsigt.Field("CGRUP"), CAULA = kAsigt.Field("CAULA"),
                            TURNO = kAsigt.Field("TURNO"), NIVEL = kAsigt.Field("NIVEL"),
                            CURSO = kAsigt.Field("CURSO"), GRUPO = kAsigt.Field("GRUPO"),
                            HORAS = kAsigt.Field("HORAS"), SESIONES = kAsigt.Field("SESIONES"),
                            CLAVE = kAsigt.Field("CLAVE"), CLAVECURSO = kAsigt.Field("CLAVECURSO"),
                            TAREA = kAsigt.Field("TAREA");
}  // namespace asigt

// The day and period grid.
inline constexpr FieldDef kDiashorastFields[] = {
    {"DIHO", FieldKind::kText, 10},     {"CODDIHO", FieldKind::kText, 10},
    {"DIA", FieldKind::kText, 20},      {"TEXTODIA", FieldKind::kText, 20},
    {"HORA", FieldKind::kText, 8},      {"TEXTOHOR", FieldKind::kText, 8},
    {"HORADESDE", FieldKind::kText, 8}, {"HORAHASTA", FieldKind::kText, 8},
    {"MINUTOS", FieldKind::kText, 8},
};
inline constexpr TableDef kDiashorast{"DIASHORAST", kDiashorastFields};
namespace diashorast {
inline constexpr TableField DIHO = kDiashorast.Field("DIHO"),
                            CODDIHO = kDiashorast.Field("CODDIHO"), DIA = kDiashorast.Field("DIA"),
                            TEXTODIA = kDiashorast.Field("TEXTODIA"),
                            HORA = kDiashorast.Field("HORA"),
                            TEXTOHOR = kDiashorast.Field("TEXTOHOR"),
                            HORADESDE = kDiashorast.Field("HORADESDE"),
                            HORAHASTA = kDiashorast.Field("HORAHASTA"),
                            MINUTOS = kDiashorast.Field("MINUTOS");
}  // namespace diashorast

// The solved timetable: only the name is ours; its fields are the timetabling
// program's. The import reads the six below. The definition is the layout the
// tool's own samples and tests write.
inline constexpr FieldDef kSolucFields[] = {
    {"PROF", FieldKind::kText, 4},     {"DIA", FieldKind::kInteger, 0},
    {"HORA", FieldKind::kInteger, 0},  {"ASIG", FieldKind::kText, 4},
    {"CODGRUPO", FieldKind::kText, 4}, {"AULA", FieldKind::kText, 4},
};
inline constexpr TableDef kSoluc{"SOLUC", kSolucFields};
namespace soluc {
inline constexpr TableField PROF = kSoluc.Field("PROF"), DIA = kSoluc.Field("DIA"),
                            HORA = kSoluc.Field("HORA"), ASIG = kSoluc.Field("ASIG"),
                            CODGRUPO = kSoluc.Field("CODGRUPO"), AULA = kSoluc.Field("AULA");
}  // namespace soluc

// The seven tables of an export, in the order the export replaces them.
inline constexpr const TableDef* kExportTables[] = {&kAsignomt, &kProft, &kAulat,     &kCursost,
                                                    &kGrupost,  &kAsigt, &kDiashorast};

// All eight: the seven of an export, then the solved timetable.
inline constexpr const TableDef* kAllTables[] = {&kAsignomt, &kProft, &kAulat,      &kCursost,
                                                 &kGrupost,  &kAsigt, &kDiashorast, &kSoluc};

// The names of the seven, in that order: what an export or an undo replaces.
std::vector<std::string_view> ExportTableNames();

// The table of the export named `name` in any letter case, or null.
const TableDef* ExportTableNamed(std::string_view name);

// Whether `file` is the data file or the index of one of the seven tables of an
// export (NAME.DBF or NAME.MDX), in any letter case.
bool IsExportTableFile(std::string_view file);

}  // namespace tvb::tables
