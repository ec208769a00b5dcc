/*
 * Asks Windows for the program's path with a growing buffer, then cuts the folder from it.
 */
#include <windows.h>

#include "platform/files/executable_folder.h"
#include "platform/text/utf16.h"

namespace platform {

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated path returns the whole buffer size, so only a smaller length proves it complete;
    // otherwise the buffer doubles.
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  return path.substr(0, path.rfind('\\') + 1);
}

}  // namespace platform
