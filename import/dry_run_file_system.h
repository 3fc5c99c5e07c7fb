// The file system of a run that writes nothing: reading, listing and holding go
// to the file system given; a file created is written to nowhere, so that a run
// can make its output whole, as a check that it would succeed, without a byte or
// a name of it reaching the disk. Putting such a file in place, or changing any
// other file, is an error: a dry run never gets that far.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace tvb {

class DryRunFileSystem : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& real) : real_(real) {}

  bool Exists(const Path& path) override { return real_.Exists(path); }
  bool IsDirectory(const Path& path) override { return real_.IsDirectory(path); }
  FileBytes ReadBytes(const Path& path) override { return real_.ReadBytes(path); }
  std::unique_ptr<HeldFile> Hold(const Path& path) override { return real_.Hold(path); }
  std::vector<std::string> List(const Path& dir) override { return real_.List(dir); }
  bool IsHeld(const Path& path) override { return real_.IsHeld(path); }

  std::unique_ptr<OutputFile> Create(const Path& path) override;
  // Removing a file created here does nothing; anything else is refused.
  void Remove(const Path& path) override;
  void Rename(const Path& from, const Path& to) override;
  bool Link(const Path& from, const Path& to) override;
  void SyncDirectory(const Path& dir) override;
  void MakeDirectory(const Path& dir) override;

 private:
  [[noreturn]] static void Refuse(const Path& path);

  FileSystem& real_;
  std::set<Path> created_;
};

}  // namespace tvb
