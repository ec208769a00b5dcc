/*
 * Starts a helper program through DesktopShellOpener and polls the text file it writes, to show
 * that it was started with no arguments.
 */
#include "platform/desktop/shell_opener.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "platform/files/executable_folder.h"
#include "support/temp_folder.h"

namespace {

// The recorder writes how many arguments it got into a file beside itself.
TEST(ShellOpenerWindowsTest, AnExecutableIsStartedByTheShellWithoutArguments) {
  const std::string record = platform::ExecutableFolder() + "args_recorder.txt";
  // A file left by an earlier run would end the polling at once and pass without a start.
  std::filesystem::remove(std::filesystem::u8path(record));
  platform::DesktopShellOpener().Open(platform::ExecutableFolder() + "args_recorder.exe");
  std::string seen;
  for (int i = 0; i < 500 && seen.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    seen = ReadFile(record);
  }
  EXPECT_EQ(seen, "0 arguments\n");
}

}  // namespace
