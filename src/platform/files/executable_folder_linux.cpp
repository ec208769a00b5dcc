/*
 * Reads the program's path from the link /proc/self/exe and cuts the folder from it.
 */
#include <unistd.h>

#include <climits>

#include "platform/files/executable_folder.h"

namespace platform {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const auto length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  // With an empty path rfind gives npos, and npos + 1 wraps to 0, so the result is empty too.
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace platform
