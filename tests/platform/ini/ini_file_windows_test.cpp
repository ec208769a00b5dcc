#include <windows.h>

#include <gtest/gtest.h>

#include "platform/files/executable_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/text/utf16.h"
#include "support/temp_folder.h"
#include "support/windows/process.h"

namespace {

TEST(IniFileWindowsTest, ReadOnlyFileRaisesAndStaysIntact) {
  TempFolder folder;
  const std::string path = folder.File("kestrivane.ini");
  WriteFile(path, "[service]\r\nname=old\r\n");
  SetFileAttributesW(platform::Widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(platform::IniFile(path).WriteString("service", "name", "new"), EIniFileException);
  EXPECT_EQ(ReadFile(path), "[service]\r\nname=old\r\n");
  SetFileAttributesW(platform::Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

namespace {

// A character that the ANSI code page lacks cannot go into a file that
// holds other characters of that code page: the write fails, the file stays.
TEST(IniFileWindowsTest, AnsiFileRefusesWhatItsCodePageLacks) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  TempFolder folder;
  const std::string path = folder.File("kestrivane.ini");
  const std::string old = "[admin]\r\npath=C:\\Users\\J\xFCrgen\r\n";
  WriteFile(path, old);
  EXPECT_THROW(platform::IniFile(path).WriteString("service", "name", "\xE6\x97\xA5\xE6\x9C\xAC"), EIniFileException);
  EXPECT_EQ(ReadFile(path), old);
}

TEST(IniFileWindowsTest, ADeviceIsNoFile) {
  platform::IniFile device("NUL");
  EXPECT_EQ(device.ReadString("service", "name", "N/A"), "N/A");
  EXPECT_THROW(device.WriteString("service", "name", "new"), EIniFileException);
}

// Two programs save at once, without a pause: every save succeeds, and
// after each the file holds one pair whole.
TEST(IniFileWindowsTest, SavesAtOnceAllSucceedAndNeverMixTheirValues) {
  const std::string folder = platform::ExecutableFolder();
  DeleteFileW(platform::Widen(folder + "concurrent_saves.ini").c_str());
  TempFolder outputs;
  WindowsProcess first(folder + "ini_saver.exe", outputs.File("first.txt"));
  WindowsProcess second(folder + "ini_saver.exe", outputs.File("second.txt"));
  ASSERT_TRUE(first.Started() && second.Started());
  for (auto* saver : {&first, &second}) {
    const auto line = saver->FirstLine(std::chrono::seconds(120));
    EXPECT_EQ(line, "0 mixed, 0 failed");
  }
  DeleteFileW(platform::Widen(folder + "concurrent_saves.ini").c_str());
}

}  // namespace
