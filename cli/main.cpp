// transvb: the command-line front end. One run per call, as the window does it,
// without dialogs: the document is given.
//
//   transvb exportar ARCHIVO.xml [--tablas DIR] [--informe ARCHIVO]
//   transvb importar ARCHIVO.xml [--tablas DIR] [--informe ARCHIVO]
//   transvb comprobar ARCHIVO.xml [--importar] [--tablas DIR] [--informe ARCHIVO]
//   transvb deshacer [--tablas DIR] [--informe ARCHIVO]
//
// The run's report goes to standard output, errors to standard error.
// Exit status: 0 done, 1 the run failed, 2 bad usage.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "export/undo_run.h"
#include "files/console.h"
#include "files/file_system.h"
#include "files/path_text.h"
#include "files/text_file.h"
#include "files/wide_text.h"
#include "import/import_run.h"
#include "tables/run_log.h"
#include "tables/table_directory.h"
#include "text/ansi.h"
#include "text/version.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

constexpr const char* kUsage =
    "Uso: transvb exportar ARCHIVO.xml [--tablas DIR] [--informe ARCHIVO]\n"
    "     transvb importar ARCHIVO.xml [--tablas DIR] [--informe ARCHIVO]\n"
    "     transvb comprobar ARCHIVO.xml [--importar] [--tablas DIR] [--informe ARCHIVO]\n"
    "     transvb deshacer [--tablas DIR] [--informe ARCHIVO]\n"
    "\n"
    "exportar   convierte el documento de Brivo en las tablas de Vestrano\n"
    "importar   convierte el horario resuelto (SOLUC) en el documento de resultado,\n"
    "           que se guarda junto al documento como ResultadoTovira<nombre>\n"
    "comprobar  hace la exportación sin escribir nada: muestra lo que haría, o el\n"
    "           error que la pararía (estado 0 si exportaría, 1 si no); con --importar,\n"
    "           lo mismo con la importación: muestra su informe con la comprobación del\n"
    "           horario (profesores, aulas o grupos con dos clases a la vez, sesiones\n"
    "           fuera de la rejilla, horas de cada materia y grupo, profesores sin\n"
    "           sesiones) y no escribe ni el resultado ni nada más\n"
    "deshacer   vuelve a poner las tablas que reemplazó la última exportación (o el\n"
    "           último deshacer); guarda las que quita, así que repetirlo vuelve atrás\n"
    "\n"
    "--tablas DIR       carpeta de las tablas; por omisión $VTEMP_DIR, o C:\\VTEMP\n"
    "                   (dentro de Wine: $WINEPREFIX/drive_c/VTEMP, ~/.wine por omisión)\n"
    "--informe ARCHIVO  guarda además el informe completo en ARCHIVO (texto UTF-8)\n"
    "--help             muestra esta ayuda\n"
    "--version          muestra la versión\n";

struct Command {
  std::string mode;  // "exportar", "importar", "comprobar" or "deshacer"
  tvb::Path document;
  std::optional<tvb::Path> tables;
  std::optional<tvb::Path> report_file;
  bool import = false;  // comprobar --importar: the import as a dry run
};

int BadUsage(const std::string& why) {
  std::cerr << "transvb: " << why << "\n\n" << kUsage;
  return kBadUsage;
}

// The report of the run: on screen in summary; whole in the record of runs and
// in the report file.
struct Report {
  std::string summary;
  std::string full;
  std::size_t warnings = 0;
};

template <typename RunReport, typename Describe>
Report ReportOf(const RunReport& report, Describe describe) {
  return {describe(report, tvb::Detail::kSummary), describe(report, tvb::Detail::kFull),
          tvb::WarningCount(report)};
}

Report RunCommand(const Command& command, const tvb::Path& tables) {
  tvb::FileSystem& fs = tvb::RealFileSystem();
  if (command.mode == "deshacer") {
    const std::string text = tvb::DescribeUndo(tvb::DeshacerExportacion(fs, tables), tables);
    return {text, text};
  }
  if (command.mode == "importar") {
    return ReportOf(tvb::ImportarDocumento(fs, command.document, tables), tvb::DescribeImport);
  }
  if (command.import) {
    return ReportOf(tvb::ComprobarImportacion(fs, command.document, tables), tvb::DescribeImport);
  }
  const bool dry = command.mode == "comprobar";
  return ReportOf(dry ? tvb::ComprobarDocumento(fs, command.document, tables)
                      : tvb::ExportarDocumento(fs, command.document, tables),
                  tvb::DescribeExport);
}

// How the run ended, for the record of runs: its report, or its error.
struct Ending {
  std::string outcome;
  std::string report;
};

// Adds the run's entry to the record of runs; a record that cannot be written
// is told as a warning and fails nothing. Dry runs are not recorded.
void Record(const Command& command, const tvb::Path& tables, const Ending& ending) {
  if (command.mode == "comprobar") return;
  tvb::RunLogEntry entry;
  entry.when = tvb::RunLogTimeNow();
  entry.program = std::string("transvb ") + tvb::kVersion;
  entry.mode = command.mode;
  if (!command.document.empty()) {
    std::error_code ignored;
    const tvb::Path whole = std::filesystem::absolute(command.document, ignored);
    entry.document = tvb::ShowPath(whole.empty() ? command.document : whole);
  }
  entry.outcome = ending.outcome;
  entry.report = ending.report;
  if (const auto unrecorded = tvb::AppendRunLog(tvb::RealFileSystem(), tables, entry)) {
    std::cerr << "AVISO: " << *unrecorded << "\n";
  }
}

int Failed(const Command& command, const tvb::Path& tables, const std::string& message) {
  std::cerr << message << "\n";
  Record(command, tables, {message, {}});
  return kFailed;
}

int Run(const Command& command) {
  const tvb::Path tables = command.tables.value_or(tvb::DefaultTableDirectory());
  Report report;
  try {
    report = RunCommand(command, tables);
  } catch (const tvb::MissingFileError& e) {
    return Failed(command, tables,
                  std::string(e.what()) + "\nEl documento " + tvb::ShowPath(command.document) +
                      " no existe: compruebe su nombre y su carpeta y vuelva a intentarlo.");
  } catch (const tvb::Error& e) {
    return Failed(command, tables, e.what());
  } catch (const std::exception& e) {
    return Failed(command, tables, tvb::InternalErrorMessage(e.what(), tvb::ShowPath(tables)));
  }
  const std::string ending = command.mode != "comprobar" ? "Proceso finalizado\n"
                             : command.import            ? "La importación se puede hacer\n"
                                                         : "La exportación se puede hacer\n";
  std::cout << report.summary << ending;
  std::string outcome = "Proceso finalizado";
  if (report.warnings > 0) {
    outcome += " (" + tvb::CountOf(report.warnings, "aviso", "avisos") + ")";
  }
  Record(command, tables, {outcome, report.full});
  if (command.report_file) {
    try {
      tvb::WriteTextFileForPeople(tvb::RealFileSystem(), *command.report_file,
                                  report.full + ending);
    } catch (const tvb::FileError& e) {
      std::cerr << "No se pudo guardar el informe " << tvb::ShowPath(*command.report_file) << ": "
                << e.cause() << ".\nLa ejecución sí se ha hecho; repita la orden con otro "
                << "archivo para el informe si lo necesita.\n";
      return kFailed;
    }
    std::cout << "Informe completo en " << tvb::ShowPath(*command.report_file) << "\n";
  }
  return kDone;
}

// The command line, arguments in UTF-8.
int Main(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << kUsage;
    return kDone;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "transvb (TransVestranoBrivo) V-" << tvb::kVersion << "\n";
    return kDone;
  }
  Command command;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--tablas" || args[i] == "--informe") {
      if (i + 1 == args.size()) return BadUsage("falta la carpeta o el archivo tras " + args[i]);
      auto& target = args[i] == "--tablas" ? command.tables : command.report_file;
      target = tvb::PathFromUtf8(args[++i]);
    } else if (args[i] == "--importar") {
      command.import = true;
    } else if (args[i].starts_with("--")) {
      return BadUsage("opción desconocida " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.empty()) return BadUsage("se esperan un modo y un archivo");
  command.mode = tvb::AsciiLower(positional[0]);
  if (command.import && command.mode != "comprobar") {
    return BadUsage("--importar solo va con comprobar");
  }
  if (command.mode == "deshacer") {
    if (positional.size() != 1) return BadUsage("deshacer no lleva archivo");
    return Run(command);
  }
  if (positional.size() != 2) return BadUsage("se esperan un modo y un archivo");
  if (command.mode != "exportar" && command.mode != "importar" && command.mode != "comprobar") {
    return BadUsage("modo desconocido " + positional[0]);
  }
  command.document = tvb::PathFromUtf8(positional[1]);
  return Run(command);
}

}  // namespace

#ifdef _WIN32
// Wide arguments, so that every character of a path arrives whole (the narrow
// command line of Windows is in its code page, where "Ő" becomes "O").
int wmain(int argc, wchar_t** argv) {
  tvb::UseUtf8Console();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(tvb::Utf8FromWide(argv[i]));
  return Main(args);
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
