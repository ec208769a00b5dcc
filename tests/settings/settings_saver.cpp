// Saves the settings of a program whose folder is argv[1], as OK in the
// Options dialog does: argv[2] times, or until it is killed when that is
// "forever". Each save's two values are one number, so that a file holding
// one save's service with another's path shows. Says "saving" once it has
// begun, and "saved" or the error at the end.
#include <cstdio>
#include <string>

#include "platform/ini/ini_file.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  ProgramDir = std::string(argv[1]) + "/";
  const bool forever = std::string(argv[2]) == "forever";
  const long count = forever ? 0 : std::stol(argv[2]);
  std::printf("saving\n");
  std::fflush(stdout);
  try {
    for (long round = 0; forever || round < count; ++round) {
      ServiceName = AdminPath = "save-" + std::to_string(round);
      SaveSettings();
    }
  } catch (const EIniFileException& e) {
    std::printf("%s\n", e.Message().c_str());
    return 1;
  }
  std::printf("saved\n");
  return 0;
}
