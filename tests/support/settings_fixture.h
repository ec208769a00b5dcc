#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/files/executable_folder.h"
#include "settings/settings.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

// A user whose configuration folder is a fresh one, for the life of the
// object, so that no test reads or writes the real user's settings.
struct FreshUser {
  TempFolder home;
  // The user's own settings file, used when there is no portable one.
#ifdef _WIN32
  ScopedVariable configVariable{"APPDATA", home.File("appdata")};
  std::string settingsFile = home.File("appdata/kestrivane/kestrivane.ini");
#else
  ScopedVariable configVariable{"XDG_CONFIG_HOME", home.File("config")};
  std::string settingsFile = home.File("config/kestrivane/kestrivane.ini");
#endif

  // What a save writes, for a program whose folder is `program`, when neither
  // file exists.
  std::string NewFile(const TempFolder&) const { return settingsFile; }
};

// The settings of a program whose folder is a fresh temporary one, for a
// fresh user.
class SettingsTest : public testing::Test {
 protected:
  TempFolder folder;
  FreshUser user;
  // The portable file, beside the executable.
  std::string file = folder.File("kestrivane.ini");
  std::string userFile = user.settingsFile;
  std::string newFile = user.NewFile(folder);

  void SetUp() override { ProgramDir = folder.Path().string() + "/"; }
  void TearDown() override { ProgramDir = platform::ExecutableFolder(); }
};
