#include <windows.h>

#include <algorithm>

#include "platform/file_status.h"
#include "platform/ini/file_replace.h"
#include "platform/utf16.h"

namespace platform::ini {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (*this) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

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

enum class Outcome { Done, Failed, NotHere };

// ReplaceFileW keeps the old file's attributes, access rights, owner and
// streams; NotHere when the folder refuses the new file.
Outcome ReplaceByRename(const std::wstring& target, const std::string& content, bool exists) {
  wchar_t temporary[MAX_PATH];
  if (GetTempFileNameW(FolderOf(target).c_str(), L"kv", 0, temporary) == 0) return Outcome::NotHere;
  FileHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  bool done = file && WriteAll(file.get(), content) && FlushFileBuffers(file.get());
  if (file) done = file.Close() && done;
  if (done) {
    done = exists ? ReplaceFileW(target.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                 nullptr) != 0
                  : MoveFileExW(temporary, target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (done) return Outcome::Done;
  DeleteFileW(temporary);
  return Outcome::Failed;
}

bool Rewrite(HANDLE file, const std::string& content) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, content) && SetEndOfFile(file) &&
         FlushFileBuffers(file);
}

bool WriteInPlace(const std::wstring& target, const std::string& content, const std::string& old) {
  const FileHandle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  if (Rewrite(file.get(), content)) return true;
  Rewrite(file.get(), old);
  return false;
}

}  // namespace

bool ReplaceFileContents(const std::string& target, const std::string& content, const std::string* old) {
  const std::wstring path = Widen(target);
  const Outcome outcome = ReplaceByRename(path, content, old != nullptr);
  if (outcome == Outcome::NotHere && old != nullptr) return WriteInPlace(path, content, *old);
  return outcome == Outcome::Done;
}

}  // namespace platform::ini
