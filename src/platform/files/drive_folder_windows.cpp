#include <windows.h>

#include "platform/files/drive_folder.h"
#include "platform/text/utf16.h"

namespace platform {

std::string CurrentFolderOnDrive(const std::string& drive) {
  // A drive letter without a folder stands for the drive's current folder.
  if (drive.size() < 2 || drive[1] != ':') return drive;
  const std::wstring relative = Widen(drive.substr(0, 2));
  std::wstring full(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) {
      full.resize(length);
      return Narrow(full);
    }
    full.resize(length);  // the size it needs, with its terminating zero
  }
}

}  // namespace platform
