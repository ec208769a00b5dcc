// Saves its own pair of values into concurrent_saves.ini beside itself, round
// after round, and checks after each save that the file holds one pair
// whole, its own or another saver's. Prints how many rounds it found mixed
// and how many saves failed, for the INI file's Windows test.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/executable_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/ini/regular_file.h"

int main() {
  constexpr int kRounds = 200;
  const std::string path = platform::ExecutableFolder() + "concurrent_saves.ini";
  const std::string tag = std::to_string(GetCurrentProcessId()) + "-";
  int mixed = 0, failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string value = tag + std::to_string(round);
    try {
      platform::IniFile(path).WriteStrings({{"service", "name", value}, {"admin", "path", value}});
      // One read of the file for both keys, since the other saver may
      // replace it between two; shared as the program's own reads are.
      const auto text = platform::ini::ReadRegularFile(path, true).bytes;
      if (platform::ini::FindValue(text, "service", "name") != platform::ini::FindValue(text, "admin", "path"))
        ++mixed;
    } catch (const EIniFileException&) {
      ++failed;
    }
  }
  std::printf("%d mixed, %d failed\n", mixed, failed);
  return 0;
}
