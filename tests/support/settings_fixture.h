#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/executable_folder.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

// The settings of a program whose folder is a fresh temporary one.
class SettingsTest : public testing::Test {
 protected:
  TempFolder folder;
  std::string file = folder.File("kestrivane.ini");

  void SetUp() override { ProgramDir = folder.Path().string() + "/"; }
  void TearDown() override { ProgramDir = platform::ExecutableFolder(); }
};
