// Another process for tests: a second program that holds a file, or a run of
// the tool that is stopped or killed half way. The test program plays it itself:
// on POSIX a fork of it runs the role; on Windows the test program is started
// again (CreateProcessW) and its main() (tests/support/test_main.cpp) runs the
// role instead of the tests. A role is a function registered under a name; it
// gets its arguments (UTF-8 texts, one line each) and a link to the test that
// started it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace tvb::testing {

// The started process's side of its link with the test.
class ParentLink {
 public:
  virtual ~ParentLink() = default;
  // Sends one character to the test (OtherProcess::Hear).
  virtual void Tell(char c) = 0;
  // Waits until the test lets the process go on (OtherProcess::LetGo) or ends.
  virtual void AwaitGo() = 0;
};

// A role: returns the process's exit code.
using Role = int (*)(const std::vector<std::string>& args, ParentLink& parent);

// Registers `role` under `name`: define one at namespace scope beside the role.
class RoleRegistration {
 public:
  RoleRegistration(std::string_view name, Role role);
};

struct Ending {
  bool killed = false;  // ended by KillThisProcess()
  int code = 0;         // the exit code otherwise
};

// A process playing `role` with `args`, from its start until it ends.
class OtherProcess {
 public:
  OtherProcess(std::string_view role, const std::vector<std::string>& args);
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  // Lets the process go and waits for it.
  ~OtherProcess();

  // The next character the process tells; nullopt when it ended without one.
  std::optional<char> Hear();
  void LetGo();
  Ending Wait();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::optional<Ending> ending_;
};

// Ends this process at once, as a kill from outside would (SIGKILL,
// TerminateProcess): no destructor runs, nothing buffered is written.
[[noreturn]] void KillThisProcess();

// For main(): when the program was started as another process, runs its role
// and gives its exit code; nullopt otherwise.
std::optional<int> RunRoleIfStartedAsOne(int argc, char** argv);

// How a second process has a file open:
//   kAnotherProgram  as a program that uses the file and keeps writers out: on
//                    POSIX under an exclusive flock; on Windows open for reading
//                    and writing, shared with readers only;
//   kReader          as a program that only reads it: on POSIX plainly; on
//                    Windows as the C library's fopen(path, "rb") does;
//   kThisTool        as another run of this tool (RealFileSystem().Hold).
enum class Holder { kAnotherProgram, kReader, kThisTool };

// A second process that has `path` open as `holder` until destroyed. Throws
// when it cannot open the file so.
class HoldingProcess {
 public:
  explicit HoldingProcess(const Path& path, Holder holder = Holder::kAnotherProgram);

 private:
  OtherProcess process_;
};

// Whether another program, started now, could open `path` for writing: on
// Windows its share mode must allow it; on POSIX it must get the flock.
bool AnotherProgramCanWrite(const Path& path);

}  // namespace tvb::testing
