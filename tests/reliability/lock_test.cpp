// Two runs on one table directory at once, each in its own process: the first is
// stopped at a chosen file operation while the second runs. One wins, the other
// gets a clear message, and nothing is corrupted.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "files/path_text.h"
#include "tests/reliability/table_sets.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/other_process.h"

namespace tvb {
namespace {

using testing::FileOperation;
using testing::HookedFileSystem;
using testing::Operation;
using testing::SetSeen;

enum class Kind { kExport, kImport, kHoldSoluc };

// Arguments: "export" or "import", document, tables, operation, count. Runs the
// export or import and stops just before its `count`-th operation of that kind,
// telling the test so ('s'), until the test lets it go on. Exits with 0 when the
// run succeeded.
int StoppedRunRole(const std::vector<std::string>& args, testing::ParentLink& parent) {
  const auto op = static_cast<Operation>(std::stoi(args.at(3)));
  const int count = std::stoi(args.at(4));
  int seen = 0;
  HookedFileSystem fs([&](const FileOperation& operation) {
    if (operation.op != op || ++seen != count) return;
    parent.Tell('s');
    parent.AwaitGo();
  });
  const Path document = PathFromUtf8(args.at(1));
  const Path tables = PathFromUtf8(args.at(2));
  try {
    if (args.at(0) == "export") {
      ExportarDocumento(fs, document, tables);
    } else {
      ImportarDocumento(fs, document, tables);
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "the stopped run failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
const testing::RoleRegistration kStoppedRun("stopped-run", &StoppedRunRole);

// A run in another process that stops just before its `count`-th operation of
// kind `op` until Finish() lets it go on.
class StoppedRun {
 public:
  StoppedRun(const testing::TableSets& sets, Kind kind, Operation op, int count)
      : process_("stopped-run",
                 {kind == Kind::kExport ? "export" : "import",
                  PathToUtf8(kind == Kind::kExport ? sets.new_document() : sets.old_document()),
                  PathToUtf8(sets.tables()), std::to_string(static_cast<int>(op)),
                  std::to_string(count)}) {
    stopped_ = process_.Hear().has_value();
  }

  // Whether the run reached the operation it stops at.
  bool stopped() const { return stopped_; }
  // Lets the run go on and waits for it; true when it succeeded.
  bool Finish() {
    process_.LetGo();
    const testing::Ending ending = process_.Wait();
    return !ending.killed && ending.code == 0;
  }

 private:
  testing::OtherProcess process_;
  bool stopped_ = false;
};

struct LockCase {
  const char* what;
  Kind first;
  Operation stop_at;  // where the first run stops
  int count;
  Kind second;
  const char* message_part;  // the second run's message names it
  SetSeen tables_after;
};

TEST(LockTest, OfTwoRunsAtOnceOneWinsAndTheOtherIsToldWhy) {
  const LockCase cases[] = {
      {"two exports, the second while the first writes its tables", Kind::kExport,
       Operation::kCreate, 1, Kind::kExport, "ASIGNOMT", SetSeen::kNew},
      {"two exports, the second while the first puts its tables in place", Kind::kExport,
       Operation::kRename, 4, Kind::kExport, "TransVestranoBrivo las está cambiando",
       SetSeen::kNew},
      {"an import while an export puts its tables in place", Kind::kExport, Operation::kRename, 4,
       Kind::kImport, "TransVestranoBrivo las está cambiando", SetSeen::kNew},
      {"an export while an import writes its result", Kind::kImport, Operation::kCreate, 1,
       Kind::kExport, "ASIGNOMT", SetSeen::kOld},
      {"an import while another program holds SOLUC", Kind::kHoldSoluc, Operation::kCreate, 0,
       Kind::kImport, "SOLUC", SetSeen::kOld},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TableSets sets;
    const auto run = [&](Kind kind) -> std::function<void(FileSystem&)> {
      if (kind == Kind::kExport) {
        return [&](FileSystem& fs) { ExportarDocumento(fs, sets.new_document(), sets.tables()); };
      }
      return [&](FileSystem& fs) { ImportarDocumento(fs, sets.old_document(), sets.tables()); };
    };
    std::optional<StoppedRun> first;
    std::optional<testing::HoldingProcess> holder;
    if (c.first == Kind::kHoldSoluc) {
      holder.emplace(sets.tables() / "SOLUC.DBF");
    } else {
      first.emplace(sets, c.first, c.stop_at, c.count);
      ASSERT_TRUE(first->stopped());
    }
    try {
      run(c.second)(RealFileSystem());
      ADD_FAILURE() << "the second run succeeded";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("en uso"), std::string::npos) << message;
      EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    }
    if (first) {
      EXPECT_TRUE(first->Finish());
    }
    EXPECT_EQ(sets.Seen(), c.tables_after);
    sets.ExpectTidy();
    // The result file is written whole by the import that won, by no other.
    EXPECT_EQ(std::filesystem::exists(sets.result()), c.first == Kind::kImport);
  }
}

}  // namespace
}  // namespace tvb
