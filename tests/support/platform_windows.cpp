// The other process on Windows: the test program started again with
// --tvb-other-process. Its standard input brings the role and its arguments,
// then stays open until the test lets it go; its standard output carries what
// it tells. Killed by TerminateProcess. And the environment, through
// SetEnvironmentVariableW.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "files/wide_text.h"
#include "tests/support/environment.h"
#include "tests/support/platform.h"

namespace tvb::testing {
namespace {

constexpr std::string_view kStartedAsOne = "--tvb-other-process";
constexpr UINT kKilled = 0xDEAD;  // the exit code of KillThisProcess

// A handle owned by one object.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle = nullptr) {
    if (valid()) CloseHandle(handle_);
    handle_ = handle;
  }
  // Hands the handle over to a new owner.
  HANDLE Release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};

// A pipe whose one end the child inherits.
struct Pipe {
  Handle read;
  Handle write;
  explicit Pipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    if (!CreatePipe(&r, &w, &inherited, 0)) throw std::runtime_error("CreatePipe");
    read.Reset(r);
    write.Reset(w);
    SetHandleInformation(child_reads ? w : r, HANDLE_FLAG_INHERIT, 0);
  }
};

bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n == 0) {
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

// One line of the standard input, without its end; nullopt at the end of input.
std::optional<std::string> ReadLine(HANDLE input) {
  std::string line;
  char c = 0;
  DWORD n = 0;
  while (ReadFile(input, &c, 1, &n, nullptr) && n == 1) {
    if (c == '\n') return line;
    line.push_back(c);
  }
  return std::nullopt;
}

// The request: the role's name, then "+" and an argument per line, then ".".
std::string Request(std::string_view role, const std::vector<std::string>& args) {
  std::string request = std::string(role) + "\n";
  for (const std::string& arg : args) {
    if (arg.find('\n') != std::string::npos)
      throw std::invalid_argument("an argument has a newline");
    request += "+" + arg + "\n";
  }
  return request + ".\n";
}

class StandardLink : public ParentLink {
 public:
  void Tell(char c) override { WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), std::string_view(&c, 1)); }
  void AwaitGo() override {
    while (ReadLine(GetStdHandle(STD_INPUT_HANDLE))) {
    }
  }
};

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);
  }
}

// Starts this program again with the standard handles of `startup`. Wine under
// load now and then loses a process while it starts, before it has read
// anything (ERROR_INTERNAL_ERROR): such a start is made again.
PROCESS_INFORMATION StartThisProgram(STARTUPINFOW& startup) {
  constexpr int kStarts = 3;
  const std::wstring program = ProgramPath();
  for (int start = 1;; ++start) {
    std::wstring command = L"\"" + program + L"\" " + WideFromUtf8(kStartedAsOne);
    PROCESS_INFORMATION started{};
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &started)) {
      return started;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || start == kStarts) {
      throw std::runtime_error("CreateProcessW failed: " + std::to_string(error));
    }
  }
}

}  // namespace

struct OtherProcess::Impl {
  Handle process;
  Handle heard;  // what the child tells
  Handle go;     // closed to let it go
};

OtherProcess::OtherProcess(std::string_view role, const std::vector<std::string>& args)
    : impl_(std::make_unique<Impl>()) {
  Pipe input(true);
  Pipe output(false);
  HANDLE error = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &error,
                  0, TRUE, DUPLICATE_SAME_ACCESS);
  const Handle child_error(error);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.read.get();
  startup.hStdOutput = output.write.get();
  startup.hStdError = child_error.get();
  const PROCESS_INFORMATION started = StartThisProgram(startup);
  CloseHandle(started.hThread);
  impl_->process.Reset(started.hProcess);
  impl_->heard.Reset(output.read.Release());
  impl_->go.Reset(input.write.Release());
  if (!WriteAll(impl_->go.get(), Request(role, args))) throw std::runtime_error("the request");
}

OtherProcess::~OtherProcess() {
  LetGo();
  static_cast<void>(Wait());
}

std::optional<char> OtherProcess::Hear() {
  char c = 0;
  DWORD n = 0;
  if (!ReadFile(impl_->heard.get(), &c, 1, &n, nullptr) || n != 1) return std::nullopt;
  return c;
}

void OtherProcess::LetGo() { impl_->go.Reset(); }

Ending OtherProcess::Wait() {
  if (ending_) return *ending_;
  DWORD code = 0;
  if (WaitForSingleObject(impl_->process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(impl_->process.get(), &code)) {
    return Ending{false, -1};
  }
  ending_ = Ending{code == kKilled, static_cast<int>(code)};
  return *ending_;
}

void KillThisProcess() {
  TerminateProcess(GetCurrentProcess(), kKilled);
  std::abort();
}

std::optional<int> RunRoleIfStartedAsOne(int argc, char** argv) {
  if (argc != 2 || argv[1] != kStartedAsOne) return std::nullopt;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const std::optional<std::string> name = ReadLine(input);
  const Role role = name ? platform::FindRole(*name) : nullptr;
  if (role == nullptr) {
    std::fprintf(stderr, "no role is named %s\n", name.value_or("").c_str());
    return 127;
  }
  std::vector<std::string> args;
  for (std::optional<std::string> line = ReadLine(input); line && *line != ".";
       line = ReadLine(input)) {
    args.push_back(line->substr(1));
  }
  StandardLink parent;
  return role(args, parent);
}

std::shared_ptr<void> platform::OpenAs(const Path& path, Holder holder) {
  const bool writes = holder == Holder::kAnotherProgram;
  const HANDLE file =
      CreateFileW(path.c_str(), writes ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                  writes ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::shared_ptr<void>(file, [](HANDLE opened) { CloseHandle(opened); });
}

bool platform::OpensForWriting(const Path& path) {
  const Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

void SetVariable(std::string_view name, const std::optional<std::string>& value) {
  const std::wstring wide = value ? WideFromUtf8(*value) : L"";
  SetEnvironmentVariableW(WideFromUtf8(name).c_str(), value ? wide.c_str() : nullptr);
}

}  // namespace tvb::testing
