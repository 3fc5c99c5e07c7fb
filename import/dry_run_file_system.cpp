/*
 * Writes of a dry run go nowhere: Create records the path and hands out an output that drops every
 * byte, and the file it finishes reads as empty, removes as a no-op and throws when moved into
 * place. Remove forgets a path created here and refuses any other, and renaming, linking, syncing
 * and making directories all throw through Refuse.
 */
#include "import/dry_run_file_system.h"

namespace tvb {
namespace {

// A file written to nowhere, held by nobody.
class NowhereFile : public HeldFile {
 public:
  FileBytes ReadBytes() override { return {}; }
  void Remove() override {}
  void MoveTo(const Path& to) override {
    throw Error("Una comprobación no guarda nada: no se pone en su sitio " + ShowPath(to) + ".");
  }
};

class NowhereOutput : public OutputFile {
 public:
  void Write(std::string_view) override {}
  void Sync() override {}
  void Close() override {}
  std::unique_ptr<HeldFile> Finish() override { return std::make_unique<NowhereFile>(); }
};

}  // namespace

std::unique_ptr<OutputFile> DryRunFileSystem::Create(const Path& path) {
  created_.insert(path);
  return std::make_unique<NowhereOutput>();
}

void DryRunFileSystem::Remove(const Path& path) {
  if (created_.erase(path) == 0) Refuse(path);
}

void DryRunFileSystem::Rename(const Path& from, const Path&) { Refuse(from); }
// Link is declared to return bool but never returns: Refuse is noreturn, so every call throws.
bool DryRunFileSystem::Link(const Path& from, const Path&) { Refuse(from); }
void DryRunFileSystem::SyncDirectory(const Path& dir) { Refuse(dir); }
void DryRunFileSystem::MakeDirectory(const Path& dir) { Refuse(dir); }

void DryRunFileSystem::Refuse(const Path& path) {
  throw Error("Una comprobación no cambia nada: " + ShowPath(path) + " queda como está.");
}

}  // namespace tvb
