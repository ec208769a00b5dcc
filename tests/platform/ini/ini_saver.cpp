// Saves its own pair of values, round after round, into the file named by
// INI_SAVER_FILE (concurrent_saves.ini beside itself when unset). After
// each save it checks that the file holds one pair whole, its own or
// another saver's, and in the end prints how many rounds it found mixed and
// how many saves failed. With INI_SAVER_FOREVER set it prints "saving"
// after its first save and saves until it is killed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files/executable_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/files/regular_file.h"

int main() {
  constexpr int kRounds = 200;
  constexpr auto kLength = platform::IniFile::kMaxValueLength;
  const char* file = std::getenv("INI_SAVER_FILE");
  const std::string path = file ? file : platform::ExecutableFolder() + "concurrent_saves.ini";
  const bool forever = std::getenv("INI_SAVER_FOREVER") != nullptr;
  const std::string tag = std::to_string(GetCurrentProcessId()) + "-";
  int mixed = 0, failed = 0;
  for (int round = 0; forever || round < kRounds; ++round) {
    const std::string value = tag + std::to_string(round);
    try {
      platform::IniFile(path).WriteStrings({{"service", "name", value}, {"admin", "path", value}});
      if (forever) {
        if (round == 0) std::printf("saving\n"), std::fflush(stdout);
        continue;
      }
      // One read of the file for both keys, since the other saver may
      // replace it between two; shared as the program's own reads are.
      const auto text = platform::files::ReadRegularFile(path, true).bytes;
      if (platform::ini::FindValue(text, "service", "name", kLength) !=
          platform::ini::FindValue(text, "admin", "path", kLength))
        ++mixed;
    } catch (const EIniFileException&) {
      ++failed;
    }
  }
  std::printf("%d mixed, %d failed\n", mixed, failed);
  return 0;
}
