#include "platform/ini_file.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "support/new_file_text.h"
#include "support/ini_file_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;

constexpr char kOld[] = "; kept by hand\n[service]\nname=old\n";


TEST_F(IniFileTest, MissingFileGivesTheDefaultAndStaysMissing) {
  EXPECT_EQ(IniFile(path).ReadString("service", "name", "N/A"), "N/A");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, LongValuesAreCutTo2047Characters) {
  WriteFile(path, "[s]\nascii=" + std::string(5000, 'x') + "\nwide=" + std::string(2046, 'x') + "ééé\n");
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("s", "ascii", ""), std::string(2047, 'x'));
  // Two-byte characters count once and are never split.
  EXPECT_EQ(ini.ReadString("s", "wide", ""), std::string(2046, 'x') + "é");
}

TEST_F(IniFileTest, WriteCreatesTheFileAndKeepsHandAddedLines) {
  IniFile ini(path);
  ini.WriteString("service", "name", "pg");
  EXPECT_EQ(ReadFile(path), NewFileText("[service]\nname=pg\n"));

  WriteFile(path, kOld);
  ini.WriteString("service", "name", "new");
  ini.WriteString("admin", "path", "/opt/my tools/pgadmin");
  EXPECT_EQ(ReadFile(path), "; kept by hand\n[service]\nname=new\n[admin]\npath=/opt/my tools/pgadmin\n");
  EXPECT_FALSE(LeftoversBeside());
}

TEST_F(IniFileTest, ValueWithALineBreakIsRefused) {
  WriteFile(path, kOld);
  EXPECT_EQ(WriteRaises(path, "x\n[admin]\npath=/bin/sh"), 0);
  EXPECT_EQ(ReadFile(path), kOld);
}

}  // namespace
