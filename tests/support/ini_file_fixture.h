#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ini/ini_file.h"
#include "support/temp_folder.h"

// An INI file in a fresh temporary folder.
class IniFileTest : public testing::Test {
 protected:
  TempFolder folder;
  std::string path = folder.File("kestrivane.ini");

  // Whether anything but the INI file is in the folder.
  bool LeftoversBeside() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      if (entry.path() != path) return true;
    return false;
  }

  // What came of a write. A plain enum, so that it passes through the exit
  // status of a child process (RunAsOrdinaryUser).
  enum WriteResult { kWritten, kUnableToWrite, kOtherError };

  // Writes a value; kUnableToWrite when the write raised "Unable to write
  // to <file>", kOtherError when it raised anything else.
  static WriteResult TryWrite(const std::string& file, const std::string& value) {
    try {
      platform::IniFile(file).WriteString("service", "name", value);
    } catch (const EIniFileException& e) {
      return e.Message() == "Unable to write to " + file ? kUnableToWrite : kOtherError;
    }
    return kWritten;
  }
};
