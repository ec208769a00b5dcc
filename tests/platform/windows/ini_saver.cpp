// Saves its own pair of values into concurrent_saves.ini beside itself, round
// after round, and checks after each pair, while its writes still hold the
// file, that the file holds the pair whole. Prints how many rounds it found
// mixed and how many saves failed, for the INI file's Windows test.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/executable_folder.h"
#include "platform/ini/ini_file.h"

int main() {
  constexpr int kRounds = 200;
  const std::string path = platform::ExecutableFolder() + "concurrent_saves.ini";
  const std::string tag = std::to_string(GetCurrentProcessId()) + "-";
  int mixed = 0, failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string value = tag + std::to_string(round);
    try {
      platform::IniFile ini(path);
      ini.WriteString("service", "name", value);
      ini.WriteString("admin", "path", value);
      if (ini.ReadString("service", "name", "") != value || ini.ReadString("admin", "path", "") != value) ++mixed;
    } catch (const EIniFileException&) {
      ++failed;
    }
  }
  std::printf("%d mixed, %d failed\n", mixed, failed);
  return 0;
}
