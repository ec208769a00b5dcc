/*
 * Answers both questions from the attributes found by path: a folder exists too, and a failed
 * lookup means neither existing nor writable.
 */
#include <windows.h>

#include "platform/files/file_status.h"
#include "platform/text/utf16.h"

namespace platform {

bool FileExists(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsWritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

}  // namespace platform
