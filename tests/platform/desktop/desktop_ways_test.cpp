#include "platform/desktop/desktop_ways.h"

#include <gtest/gtest.h>

namespace {

// The Windows program says what it always said, byte for byte; the Linux
// one names what a Linux desktop has instead.
TEST(DesktopWaysTest, EachDesktopHasItsOwnWords) {
  const platform::DesktopWays windows = platform::WindowsWays();
  EXPECT_EQ(windows.servicesLabel, "Select PostgreSQL service from the list of installed MS Windows Services");
  EXPECT_EQ(windows.findRunningCopy, "Select instance from task manager.");
  EXPECT_EQ(windows.toolFilter, "Executable files (*.exe)|*.exe|All files (*.*)|*.*");
  EXPECT_TRUE(windows.serviceNamesIgnoreCase);
  EXPECT_FALSE(windows.postgresServicesFirst);

  const platform::DesktopWays linux = platform::LinuxWays();
  EXPECT_EQ(linux.servicesLabel, "Select the PostgreSQL service from the list of installed systemd services");
  EXPECT_EQ(linux.findRunningCopy, "Select instance from the notification area.");
  EXPECT_EQ(linux.toolFilter, std::string("Programs|") + platform::kProgramsMask + "|All files|*");
  EXPECT_FALSE(linux.serviceNamesIgnoreCase);
  EXPECT_TRUE(linux.postgresServicesFirst);
}

}  // namespace
