/*
 * Times the least work a run needs: reading a file whole, checking a document with expat and no
 * handlers, and writing a given number of bytes to a scratch file. Each part is timed by Measured
 * for wall and processor seconds. ExportFloor and ImportFloor run these parts in a fixed order and
 * fill FloorTimes. ToLine and FromLine carry the six numbers as one text line between processes.
 */
#include "bench/floors.h"

#include <expat.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tvb::bench {
namespace {

// 65536 bytes per read and per write.
constexpr std::size_t kChunk = 1 << 16;

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

File OpenFile(const Path& path, const char* mode) {
  File file(std::fopen(path.c_str(), mode));
  if (!file) throw std::runtime_error("No se pudo abrir " + path.string());
  return file;
}

std::string ReadWhole(const Path& path) {
  std::string bytes;
  const File file = OpenFile(path, "rb");
  char buffer[kChunk];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    bytes.append(buffer, n);
  }
  // An empty file is refused, so a missing or empty document or solution fails instead of timing
  // nothing.
  if (bytes.empty()) throw std::runtime_error(path.string() + " está vacío");
  return bytes;
}

// What a conformant reading of the document cannot avoid: reading its bytes and
// expat's check that they are well-formed, with no handler set.
Duration LoadDocument(const Path& document) {
  return Measured([&] {
    const std::string bytes = ReadWhole(document);
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
        XML_ParserCreate(nullptr), XML_ParserFree);
    // The whole document goes to expat in one call marked final, so expat also checks that it ends
    // well-formed.
    if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) !=
        XML_STATUS_OK) {
      throw std::runtime_error("expat no pudo leer " + document.string() + ": " +
                               XML_ErrorString(XML_GetErrorCode(parser.get())));
    }
  });
}

Duration ReadBytes(const Path& path) {
  return Measured([&] { ReadWhole(path); });
}

Duration WriteBytes(const Path& scratch_dir, std::uint64_t count) {
  const Path scratch = scratch_dir / "suelo.tmp";
  const std::string chunk(kChunk, 'x');
  const Duration seconds = Measured([&] {
    const File file = OpenFile(scratch, "wb");
    for (std::uint64_t left = count; left > 0;) {
      // The last chunk is shorter: a count of 70000 writes 65536 bytes, then 4464.
      const std::size_t n = left < kChunk ? static_cast<std::size_t>(left) : kChunk;
      if (std::fwrite(chunk.data(), 1, n, file.get()) != n) {
        throw std::runtime_error("No se pudo escribir " + scratch.string());
      }
      left -= n;
    }
  });
  // The removal happens after Measured returns, so it is not counted in the write time.
  std::remove(scratch.c_str());
  return seconds;
}

}  // namespace

double ProcessorSeconds() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  // tv_usec is in microseconds.
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

FloorTimes ExportFloor(const Path& document, std::uint64_t table_bytes, const Path& scratch_dir) {
  FloorTimes times;
  times.load = LoadDocument(document);
  times.write = WriteBytes(scratch_dir, table_bytes);
  return times;
}

FloorTimes ImportFloor(const Path& document, const Path& soluc, std::uint64_t result_bytes,
                       const Path& scratch_dir) {
  FloorTimes times;
  times.read = ReadBytes(soluc);
  times.load = LoadDocument(document);
  times.write = WriteBytes(scratch_dir, result_bytes);
  return times;
}

std::string ToLine(const FloorTimes& times) {
  std::ostringstream line;
  // Nine significant digits, so FromLine reads back values close to those written.
  line.precision(9);
  // Always in the order read, load, write, the order FromLine expects; ExportFloor leaves read at
  // zero.
  for (const Duration& part : {times.read, times.load, times.write}) {
    line << part.wall << ' ' << part.cpu << ' ';
  }
  return line.str();
}

FloorTimes FromLine(std::string_view line) {
  std::istringstream in{std::string(line)};
  FloorTimes times;
  // A missing or non-numeric field fails the stream, and the whole line is quoted in the error.
  if (!(in >> times.read.wall >> times.read.cpu >> times.load.wall >> times.load.cpu >>
        times.write.wall >> times.write.cpu)) {
    throw std::runtime_error("Respuesta no válida del suelo: " + std::string(line));
  }
  return times;
}

}  // namespace tvb::bench
