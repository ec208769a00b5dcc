#include <filesystem>

#include "platform/files/settings_location.h"
#include "platform/files/user_folders.h"

namespace platform {

std::string SettingsLocation(const std::string& programDir, const std::string& program,
                             const std::string& fileName) {
  // An unknown program folder would make the portable file one of the
  // working folder.
  std::error_code ignored;
  if (!programDir.empty() && std::filesystem::exists(programDir + fileName, ignored)) return programDir + fileName;
  const std::string config = UserConfigFolder();
  if (config.empty()) return programDir + fileName;
  return config + "/" + program + "/" + fileName;
}

}  // namespace platform
