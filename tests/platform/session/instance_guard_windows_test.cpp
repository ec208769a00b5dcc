/*
 * Runs the probe as separate Windows processes, each with its own numbered output file, and checks
 * that one copy holds the guard until it is killed.
 */
#include <gtest/gtest.h>

#include "platform/files/executable_folder.h"
#include "support/temp_folder.h"
#include "support/windows/process.h"

namespace {

// The probe takes the guard, prints what came of it and holds it until killed.
class InstanceGuardWindowsTest : public testing::Test {
 protected:
  TempFolder folder;
  int started = 0;
  std::unique_ptr<WindowsProcess> StartProbe() {
    return std::make_unique<WindowsProcess>(platform::ExecutableFolder() + "instance_guard_probe.exe",
                                            folder.File("probe" + std::to_string(++started) + ".txt"));
  }
};

TEST_F(InstanceGuardWindowsTest, SecondCopyWaitsOutTheFirst) {
  auto first = StartProbe();
  ASSERT_TRUE(first->Started());
  EXPECT_EQ(first->FirstLine(), "taken");
  auto second = StartProbe();
  EXPECT_EQ(second->FirstLine(), "held");
  auto third = StartProbe();
  EXPECT_EQ(third->FirstLine(), "held");
  // The refused copies keep running too, so all three are killed and the fourth starts with none
  // of them left.
  first->Kill();
  second->Kill();
  third->Kill();
  auto fourth = StartProbe();
  EXPECT_EQ(fourth->FirstLine(), "taken") << "the guard outlived its holder";
}

}  // namespace
