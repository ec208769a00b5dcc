#include <windows.h>
#include <shellapi.h>

#include "platform/desktop/shell_opener.h"
#include "platform/text/utf16.h"

namespace platform {

// The shell opens the file or address with the program associated with it;
// its result is not looked at.
void DesktopShellOpener::Open(const std::string& path) {
  ShellExecuteW(nullptr, nullptr, Widen(path).c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

}  // namespace platform
