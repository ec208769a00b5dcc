// Where an installed program's settings file goes, by the XDG base directory
// rules, and when a portable copy's file wins.
#include "platform/files/settings_location.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "support/case_name.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace {

struct LocationCase {
  const char* what;
  std::optional<std::string> configHome;  // XDG_CONFIG_HOME; "@" stands for the test's folder
  bool portableFile;
  std::string expected;  // "@" stands for the test's folder
  friend void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.what; }
};

class SettingsLocationTest : public testing::TestWithParam<LocationCase> {
 protected:
  TempFolder root;
  std::string Place(const std::string& text) {
    return text.empty() || text[0] != '@' ? text : root.Path().string() + text.substr(1);
  }
};

TEST_P(SettingsLocationTest, Chooses) {
  const auto& c = GetParam();
  std::filesystem::create_directories(root.Path() / "bin");
  if (c.portableFile) WriteFile(root.File("bin/kv.ini"), "");
  ScopedVariable home("HOME", root.File("home"));
  ScopedVariable config("XDG_CONFIG_HOME", c.configHome ? std::optional(Place(*c.configHome)) : std::nullopt);
  EXPECT_EQ(platform::SettingsLocation(root.File("bin/"), "kv", "kv.ini"), Place(c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocationTest,
    testing::Values(
        LocationCase{"portable file", "@/config", true, "@/bin/kv.ini"},
        LocationCase{"no portable file", "@/config", false, "@/config/kv/kv.ini"},
        LocationCase{"no XDG_CONFIG_HOME", std::nullopt, false, "@/home/.config/kv/kv.ini"},
        LocationCase{"empty XDG_CONFIG_HOME", "", false, "@/home/.config/kv/kv.ini"},
        LocationCase{"relative XDG_CONFIG_HOME", "config", false, "@/home/.config/kv/kv.ini"}),
    CaseName());

// A program whose folder is unknown must not take a file of the working
// folder for its portable one.
TEST(SettingsLocationUnknownFolderTest, IgnoresTheWorkingFolder) {
  TempFolder root;
  WriteFile(root.File("kv.ini"), "");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(root.Path());
  ScopedVariable config("XDG_CONFIG_HOME", root.File("config"));
  const std::string location = platform::SettingsLocation("", "kv", "kv.ini");
  std::filesystem::current_path(before);
  EXPECT_EQ(location, root.File("config/kv/kv.ini"));
}

}  // namespace
