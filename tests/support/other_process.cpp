/*
 * Defines the roles "hold-file" and "try-writing", registered by name as static objects start, and
 * the test-side helpers that start them. HoldingProcess passes the path and the holder's name as
 * text arguments and throws unless the first character it hears is '1'. After that, the child
 * keeps the file open until it is let go. AnotherProgramCanWrite starts "try-writing" and reads
 * its one answer.
 */
#include "tests/support/other_process.h"

#include <map>
#include <stdexcept>

#include "files/path_text.h"
#include "tests/support/platform.h"

namespace tvb::testing {
namespace {

// The map is a function-local static, so registrations from static objects in any translation unit
// find it built, whatever order they start in. std::less<> lets FindRole look up a string_view
// directly.
std::map<std::string, Role, std::less<>>& Roles() {
  static std::map<std::string, Role, std::less<>> roles;
  return roles;
}

// NameOf and HolderNamed index this array by Holder's value, so its order must follow the enum's.
constexpr std::string_view kHolderNames[] = {"another-program", "reader", "this-tool"};

std::string_view NameOf(Holder holder) { return kHolderNames[static_cast<int>(holder)]; }

Holder HolderNamed(std::string_view name) {
  for (int i = 0; i < 3; ++i) {
    if (kHolderNames[i] == name) return static_cast<Holder>(i);
  }
  throw std::invalid_argument("no holder is named " + std::string(name));
}

// Has the file open as asked, tells whether it could ('1' or '0'), and keeps it
// so until let go.
int HoldFile(const std::vector<std::string>& args, ParentLink& parent) {
  const Path path = PathFromUtf8(args.at(0));
  std::shared_ptr<void> opened;
  std::unique_ptr<HeldFile> held;
  if (HolderNamed(args.at(1)) == Holder::kThisTool) {
    // A failed Hold is caught so that the child still answers '0' instead of ending with no
    // answer.
    try {
      held = RealFileSystem().Hold(path);
    } catch (const Error&) {
      // told below
    }
  } else {
    opened = platform::OpenAs(path, HolderNamed(args.at(1)));
  }
  parent.Tell(opened || held ? '1' : '0');
  // held and opened live until the return, which keeps the file open while the test holds this
  // process.
  parent.AwaitGo();
  return 0;
}

int TryWriting(const std::vector<std::string>& args, ParentLink& parent) {
  parent.Tell(platform::OpensForWriting(PathFromUtf8(args.at(0))) ? '1' : '0');
  return 0;
}

const RoleRegistration kHoldFile("hold-file", &HoldFile);
const RoleRegistration kTryWriting("try-writing", &TryWriting);

}  // namespace

RoleRegistration::RoleRegistration(std::string_view name, Role role) {
  Roles().emplace(std::string(name), role);
}

Role platform::FindRole(std::string_view name) {
  const auto found = Roles().find(name);
  return found == Roles().end() ? nullptr : found->second;
}

HoldingProcess::HoldingProcess(const Path& path, Holder holder)
    : process_("hold-file", {PathToUtf8(path), std::string(NameOf(holder))}) {
  if (process_.Hear() != '1') {
    throw std::runtime_error("the other process could not open " + PathToUtf8(path) + " as " +
                             std::string(NameOf(holder)));
  }
}

bool AnotherProgramCanWrite(const Path& path) {
  OtherProcess writer("try-writing", {PathToUtf8(path)});
  return writer.Hear() == '1';
}

}  // namespace tvb::testing
