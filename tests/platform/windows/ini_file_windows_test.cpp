/*
 * Checks that a write to a read-only INI file throws EIniFileException and leaves the old bytes in
 * place.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/ini/ini_file.h"
#include "platform/utf16.h"
#include "support/temp_folder.h"

namespace {

TEST(IniFileWindowsTest, ReadOnlyFileRaisesAndStaysIntact) {
  TempFolder folder;
  const std::string path = folder.File("kestrivane.ini");
  WriteFile(path, "[service]\r\nname=old\r\n");
  SetFileAttributesW(platform::Widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(platform::IniFile(path).WriteString("service", "name", "new"), EIniFileException);
  EXPECT_EQ(ReadFile(path), "[service]\r\nname=old\r\n");
  // Windows refuses to delete a file with the read-only attribute, so it is cleared before the
  // folder goes out of scope.
  SetFileAttributesW(platform::Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
