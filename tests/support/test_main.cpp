// The main() of every test program: the tests, or the role of another process
// when the program was started as one (tests/support/other_process.h).
#include <gtest/gtest.h>

#include "tests/support/other_process.h"

int main(int argc, char** argv) {
  if (const std::optional<int> code = tvb::testing::RunRoleIfStartedAsOne(argc, argv)) return *code;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
