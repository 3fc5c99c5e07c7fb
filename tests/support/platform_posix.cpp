// The other process on POSIX: a fork of the test program, linked to the test by
// two pipes; killed by SIGKILL. And the environment, through setenv.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "files/descriptor.h"
#include "tests/support/environment.h"
#include "tests/support/platform.h"

namespace tvb::testing {
namespace {

class PipeLink : public ParentLink {
 public:
  PipeLink(int tell, int go) : tell_(tell), go_(go) {}
  void Tell(char c) override { (void)!::write(tell_.get(), &c, 1); }
  // Reads until read returns 0, which happens only once the test has closed its write end (LetGo)
  // or ended. The bytes themselves mean nothing.
  void AwaitGo() override {
    char c;
    while (::read(go_.get(), &c, 1) > 0) {
    }
  }

 private:
  Descriptor tell_;
  Descriptor go_;
};

// _exit skips atexit handlers and stdio flushing, so the forked copy does not write the parent's
// buffered output a second time. 127 marks an unknown role.
[[noreturn]] void RunInChild(std::string_view name, const std::vector<std::string>& args, int tell,
                             int go) {
  const Role role = platform::FindRole(name);
  if (role == nullptr) {
    std::fprintf(stderr, "no role is named %.*s\n", static_cast<int>(name.size()), name.data());
    ::_exit(127);
  }
  int code = 1;
  {
    PipeLink parent(tell, go);
    code = role(args, parent);
  }
  ::_exit(code);
}

}  // namespace

struct OtherProcess::Impl {
  Impl(pid_t child, int tells, int lets_go) : pid(child), heard(tells), go(lets_go) {}
  pid_t pid;
  Descriptor heard;  // what the child tells
  Descriptor go;     // closed to let it go
};

OtherProcess::OtherProcess(std::string_view role, const std::vector<std::string>& args) {
  int tell[2];
  int go[2];
  if (::pipe(tell) != 0) throw std::runtime_error("pipe");
  if (::pipe(go) != 0) {
    ::close(tell[0]);
    ::close(tell[1]);
    throw std::runtime_error("pipe");
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tell[0]);
    ::close(go[1]);  // else the child keeps the pipe open and never sees its end
    RunInChild(role, args, tell[1], go[0]);
  }
  ::close(tell[1]);
  ::close(go[0]);
  // Built before the fork check, so that when fork fails (pid -1) the throw destroys impl_
  // together with the two remaining ends it owns.
  impl_ = std::make_unique<Impl>(pid, tell[0], go[1]);
  if (pid < 0) throw std::runtime_error("fork");
}

OtherProcess::~OtherProcess() {
  // Letting go first ends a child waiting in AwaitGo; otherwise Wait would block for ever.
  LetGo();
  static_cast<void>(Wait());
}

std::optional<char> OtherProcess::Hear() {
  char c = 0;
  if (::read(impl_->heard.get(), &c, 1) != 1) return std::nullopt;
  return c;
}

void OtherProcess::LetGo() { impl_->go.Reset(); }

Ending OtherProcess::Wait() {
  // The ending is cached because a second waitpid on a reaped child would fail. A child that calls
  // _exit(3) gives {false, 3}; one killed by SIGKILL gives {true, -1}.
  if (ending_) return *ending_;
  int status = 0;
  if (impl_->pid <= 0 || ::waitpid(impl_->pid, &status, 0) != impl_->pid) return Ending{false, -1};
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  ending_ = Ending{killed, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  return *ending_;
}

void KillThisProcess() {
  ::raise(SIGKILL);
  std::abort();
}

std::optional<int> RunRoleIfStartedAsOne(int, char**) { return std::nullopt; }

std::shared_ptr<void> platform::OpenAs(const Path& path, Holder holder) {
  auto fd = std::make_shared<Descriptor>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd->get() < 0) return nullptr;
  // The lock is blocking, so this waits while another holder keeps it. The shared_ptr<Descriptor>
  // keeps its own deleter when returned as shared_ptr<void>.
  if (holder == Holder::kAnotherProgram && ::flock(fd->get(), LOCK_EX) != 0) return nullptr;
  return fd;
}

bool platform::OpensForWriting(const Path& path) {
  const Descriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  // LOCK_NB makes the answer false at once while another process holds the flock, instead of
  // waiting for it.
  return fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

void SetVariable(std::string_view name, const std::optional<std::string>& value) {
  const std::string variable(name);
  if (value) {
    ::setenv(variable.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(variable.c_str());
  }
}

}  // namespace tvb::testing
