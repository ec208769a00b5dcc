#include "platform/settings_location.h"

namespace platform {

// Windows users keep a program's settings beside its executable, where they
// copied the program.
std::string SettingsLocation(const std::string& programDir, const std::string&, const std::string& fileName) {
  return programDir + fileName;
}

}  // namespace platform
