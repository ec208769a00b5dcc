/*
 * Opens the file, accepts it only as a disk file within kMaxFileSize, and gathers its bytes in
 * pieces of 64 KB; failures after the open still reach the one CloseHandle at the end.
 */
#include <windows.h>

#include "platform/files/regular_file.h"
#include "platform/text/utf16.h"

namespace platform::files {

FileContent ReadRegularFile(const std::string& path, bool) {
  using State = FileContent::State;
  // Others may go on reading, writing and replacing the file meanwhile.
  const HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? State::Missing : State::Unusable, {}};
  }
  // Unusable until the checks below pass, so a pipe or an oversized file keeps this state.
  FileContent content{State::Unusable, {}};
  LARGE_INTEGER size{};
  // A pipe or a device (NUL, COM1) is no disk file.
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
      static_cast<unsigned long long>(size.QuadPart) <= kMaxFileSize) {
    content.state = State::Read;
    char buffer[64 * 1024];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
        // Drops the bytes gathered so far, so that part of a file is never taken for the whole.
        content = {State::Unusable, {}};
        break;
      }
      if (got == 0) break;
      content.bytes.append(buffer, got);
      // The file may have grown since its size was asked, so the limit is checked again on what
      // was read.
      if (content.bytes.size() > kMaxFileSize) {
        content = {State::Unusable, {}};
        break;
      }
    }
  }
  CloseHandle(file);
  return content;
}

}  // namespace platform::files
