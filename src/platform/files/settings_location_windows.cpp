#include <windows.h>
#include <shlobj.h>

#include "platform/files/settings_location.h"
#include "platform/text/utf16.h"

namespace platform {

namespace {

// Whether the calling user may write the existing file: opening it for
// writing asks what a save will ask, access rights, the read-only attribute
// and a read-only volume included. It writes nothing.
bool CanWrite(const std::string& path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk;
}

// The user's roaming application data folder, or "": %APPDATA% when it is
// set, as for every program the user starts (a test points it elsewhere),
// else the shell's own.
std::string RoamingAppData() {
  wchar_t folder[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return Narrow(folder);
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
    return {};
  return Narrow(folder);
}

}  // namespace

// An installed program's folder (Program Files) is not the user's to write:
// its settings go to the user's own folder, unless a portable copy's file
// beside the executable can take them.
std::string SettingsLocation(const std::string& programDir, const std::string& program,
                             const std::string& fileName) {
  if (!programDir.empty() && CanWrite(programDir + fileName)) return programDir + fileName;
  const std::string appData = RoamingAppData();
  if (appData.empty()) return programDir + fileName;
  return appData + "\\" + program + "\\" + fileName;
}

}  // namespace platform
