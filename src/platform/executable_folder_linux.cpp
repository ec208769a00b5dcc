/*
 * Cuts the program's folder, final slash included, from the link /proc/self/exe.
 */
#include <unistd.h>

#include <climits>

#include "platform/executable_folder.h"

namespace platform {

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  const auto length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink cuts a long path silently, so a full buffer counts as failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  const std::string path(buffer, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace platform
