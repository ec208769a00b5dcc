#include <windows.h>

#include "platform/file_replace.h"
#include "platform/utf16.h"

namespace platform {
namespace {

bool WriteAll(HANDLE file, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1 << 20));
    if (!WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

}  // namespace

bool FileExists(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsWritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

// ReplaceFileW keeps the old file's attributes and access rights.
bool ReplaceFileContents(const std::string& path, const std::string& content) {
  const std::wstring target = Widen(path);
  wchar_t temporary[MAX_PATH];
  if (GetTempFileNameW(FolderOf(target).c_str(), L"kv", 0, temporary) == 0) return false;
  const HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool done = file != INVALID_HANDLE_VALUE && WriteAll(file, content) && FlushFileBuffers(file);
  if (file != INVALID_HANDLE_VALUE) done = CloseHandle(file) && done;
  if (done) {
    done = FileExists(path) ? ReplaceFileW(target.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                           nullptr, nullptr) != 0
                            : MoveFileExW(temporary, target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!done) DeleteFileW(temporary);
  return done;
}

}  // namespace platform
