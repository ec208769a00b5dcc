/*
 * Checks how the settings reach the disk and come back, by writing INI text with WriteFile,
 * calling LoadSettings or SaveSettings, and comparing the globals ServiceName and AdminPath or the
 * file's exact bytes. The paths come from the fixture: the portable file, the user's own file, and
 * the one a first save creates. Since the two globals outlive a call, tests that load after a save
 * overwrite them in between, so that a load which did nothing cannot pass.
 */
#include "settings/settings.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/files/executable_folder.h"
#include "platform/ini/ini_file.h"
#include "support/case_name.h"
#include "support/new_file_text.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"

namespace {


TEST(ProgramDirTest, IsTheExecutablesFolderWithTheSeparator) {
  // Calling back() on an empty string is undefined, so an empty folder has to end the test here.
  ASSERT_FALSE(ProgramDir.empty());
  EXPECT_EQ(ProgramDir.back(), std::filesystem::path::preferred_separator);
  EXPECT_TRUE(std::filesystem::exists(ProgramDir + TEST_EXECUTABLE)) << ProgramDir;
}

// Which file is used: the portable one wherever it is, else the user's own.
TEST_F(SettingsTest, APortableFileIsUsedWhereItIsAndTheUsersOwnIsLeftAlone) {
  WriteFile(file, "[service]\nname=portable\n");
  // Opening a file for writing does not create its folder, so the folder must be there before the
  // user's file is written.
  std::filesystem::create_directories(std::filesystem::path(userFile).parent_path());
  WriteFile(userFile, "[service]\nname=user\n");
  // Compared as paths, element by element, so a doubled separator does not count as a difference.
  EXPECT_EQ(std::filesystem::path(SettingsFile()), std::filesystem::path(file));
  LoadSettings();
  EXPECT_EQ(ServiceName, "portable");
  ServiceName = "saved";
  SaveSettings();
  EXPECT_NE(ReadFile(file).find("name=saved"), std::string::npos) << ReadFile(file);
  EXPECT_EQ(ReadFile(userFile), "[service]\nname=user\n");
}

TEST_F(SettingsTest, WithoutAPortableFileTheNewFileIsUsedAndKept) {
  EXPECT_EQ(std::filesystem::path(SettingsFile()), std::filesystem::path(newFile));
  ServiceName = "first";
  SaveSettings();
  ServiceName = "changed";
  LoadSettings();
  EXPECT_EQ(ServiceName, "first");
  // The two paths can be the same, and then the save above rightly created that file.
  if (newFile != file) {
    EXPECT_FALSE(std::filesystem::exists(file)) << "a save made a portable file";
  }
}

TEST_F(SettingsTest, NoFileGivesNotSetAndCreatesNone) {
  // Neither expected value is "stale", so the load must overwrite both globals even though it
  // finds no file.
  ServiceName = AdminPath = "stale";
  LoadSettings();
  EXPECT_EQ(ServiceName, "N/A");
  EXPECT_EQ(AdminPath, "N/A");
  EXPECT_FALSE(std::filesystem::exists(file));
  if (newFile != file) {
    // Not even the folder for a later save may appear, since loading only reads.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(newFile).parent_path()));
  }
}

// One row of the loading table: the file's bytes and the two values they must give. PrintTo shows
// only the label, which keeps 5000 letters or raw bytes out of the failure text.
struct LoadCase {
  const char* what;
  std::string content;
  std::string serviceName;
  std::string adminPath;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }
};

class LoadSettingsTest : public SettingsTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, Reads) {
  const auto& c = GetParam();
  WriteFile(file, c.content);
  LoadSettings();
  EXPECT_EQ(ServiceName, c.serviceName) << c.what;
  EXPECT_EQ(AdminPath, c.adminPath) << c.what;
  EXPECT_EQ(ReadFile(file), c.content) << "loading changed the file: " << c.what;
}

// A missing key gives "N/A", while a key with nothing after the equals sign gives an empty string.
// Section and key names match in any case. A value of 5000 letters comes back as its first 2047.
// The junk row passes its length because a zero byte inside would otherwise end the string after
// three bytes; the tenth byte is the literal's own terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsTest,
    testing::Values(
        LoadCase{"both keys", "[service]\nname=postgresql\n[admin]\npath=/usr/bin/pgadmin4\n", "postgresql",
                 "/usr/bin/pgadmin4"},
        LoadCase{"only the service section", "[service]\nname=postgresql@15-main\n", "postgresql@15-main", "N/A"},
        LoadCase{"empty path", "[service]\nname=pg\n[admin]\npath=\n", "pg", ""},
        LoadCase{"capitals", "[SERVICE]\nNAME=pg\n[Admin]\nPath=/x\n", "pg", "/x"},
        LoadCase{"long value", "[service]\nname=" + std::string(5000, 'n') + "\n", std::string(2047, 'n'), "N/A"},
        LoadCase{"binary junk", std::string("\x01\xff[\0]=\n\x80\x80", 10), "N/A", "N/A"}),
    CaseName());

TEST_F(SettingsTest, SaveWritesANewFileServiceFirst) {
  ServiceName = "postgresql";
  // An empty value is still written as a "path=" line, so it loads as empty and not as "N/A".
  AdminPath = "";
  SaveSettings();
  EXPECT_EQ(ReadFile(newFile), NewFileText("[service]\nname=postgresql\n[admin]\npath=\n"));
}

TEST_F(SettingsTest, SavedPathWithBlanksLoadsUnchangedAndHandLinesSurvive) {
  // The file has a path to replace but no service section. The path must change in its own place,
  // and the new section must go to the end, after the lines the program does not know.
  WriteFile(file, "# mine\n[admin]\npath=old\ncolour=blue\n[extra]\nk=v\n");
  ServiceName = "pg";
  AdminPath = "/opt/Program Files/pgAdmin 4/bin/pgadmin4";
  SaveSettings();
  ServiceName = AdminPath = "changed";
  LoadSettings();
  EXPECT_EQ(ServiceName, "pg");
  EXPECT_EQ(AdminPath, "/opt/Program Files/pgAdmin 4/bin/pgadmin4");
  EXPECT_EQ(ReadFile(file),
            "# mine\n[admin]\npath=/opt/Program Files/pgAdmin 4/bin/pgadmin4\ncolour=blue\n[extra]\nk=v\n"
            "[service]\nname=pg\n");
}

TEST_F(SettingsTest, OddNamesAndPathsComeBackAsTheyWere) {
  // These hold characters that mean something in an INI file or a path: brackets, equals signs,
  // quotes, separators, and bytes beyond ASCII. The rounds share one file, so each save also has
  // to replace the name before it.
  const std::vector<std::string> names{"two words", "a/b\\c", "../..", "say \"hi\"", std::string(300, 's'),
                                       "überwachung-日本", "=leading equals", "[not a section]", "  blanks  inside"};
  for (const auto& name : names) {
    ServiceName = name;
    AdminPath = "/opt/" + name;
    SaveSettings();
    ServiceName = AdminPath = "changed";
    LoadSettings();
    // Blanks at either end are not kept, as in any INI file.
    const auto trimmed = name.substr(name.find_first_not_of(' '), name.find_last_not_of(' ') - name.find_first_not_of(' ') + 1);
    EXPECT_EQ(ServiceName, trimmed);
    // Here the name's leading blanks follow "/opt/" and so lie inside the value, where they are
    // kept: the last name gives "/opt/  blanks  inside", while the service name above loses its
    // first two blanks.
    EXPECT_EQ(AdminPath, "/opt/" + name.substr(0, name.find_last_not_of(' ') + 1));
  }
}

}  // namespace
