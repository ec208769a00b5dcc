/*
 * Gives the process's working folder; the error_code overload turns a failed lookup into an empty
 * string.
 */
#include <filesystem>
#include <system_error>

#include "platform/files/drive_folder.h"

namespace platform {

std::string CurrentFolderOnDrive(const std::string&) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

}  // namespace platform
