/*
 * Writes the new content to a temporary file in the target's folder, flushes it and swaps it in;
 * only when GetTempFileNameW fails is an existing file overwritten where it stands. Both public
 * functions go through Replace and differ in its check flag. With the flag set, the target is
 * compared with the content the caller read shortly before it is touched, and a mismatch gives
 * FileChanged, so that the caller can read again and retry.
 */
#include <windows.h>

#include <algorithm>
#include <optional>

#include "platform/file_status.h"
#include "platform/ini/file_replace.h"
#include "platform/ini/regular_file.h"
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
  // The handle is forgotten before it is closed, so the destructor cannot close it a second time.
  // Call this only while a handle is held.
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
    // WriteFile takes a 32-bit count, so the content goes in pieces of at most 1 MiB: 2.5 MiB goes
    // as 1, 1 and 0.5.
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

// Where the way to replace a file is refused here, nothing: the next way is tried.
using Outcome = std::optional<Replacement>;
constexpr std::nullopt_t kNotHere = std::nullopt;

bool FileComeOrGone(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

bool ChangedSinceRead(bool check, const std::string& target, const std::string* old) {
  return check && !StillAsRead(target, old);
}

// ReplaceFileW keeps the old file's attributes, access rights, owner and
// streams; kNotHere when the folder refuses the new file.
Outcome ReplaceByRename(const std::string& target, const std::string& content, const std::string* old,
                        bool check) {
  const std::wstring path = Widen(target);
  wchar_t temporary[MAX_PATH];
  // With 0 as its third argument this call also creates the file, so each failure from here on has
  // to delete it.
  if (GetTempFileNameW(FolderOf(path).c_str(), L"kv", 0, temporary) == 0) return kNotHere;
  FileHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  bool done = file && WriteAll(file.get(), content) && FlushFileBuffers(file.get());
  // Closed even after a failed write: the handle shares nothing, so neither the swap nor
  // DeleteFileW could open the file while it is held.
  if (file) done = file.Close() && done;
  bool changed = done && ChangedSinceRead(check, target, old);
  if (done && !changed) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when a file has appeared at the path
    // meanwhile, instead of overwriting it.
    done = old != nullptr ? ReplaceFileW(path.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                         nullptr) != 0
                          : MoveFileExW(temporary, path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    // The file went, or came, since the check: another program's replace
    // of it, which is not one step on Windows, is under way.
    changed = !done && check && FileComeOrGone(GetLastError());
  }
  if (done && !changed) return Replacement::Done;
  DeleteFileW(temporary);
  return changed ? Replacement::FileChanged : Replacement::Failed;
}

bool Rewrite(HANDLE file, const std::string& content) {
  LARGE_INTEGER start{};
  // The rewind matters when the old content is put back after a partial write. The cut comes last:
  // 6 bytes written over 10 leave 4 old ones behind the pointer, which SetEndOfFile drops.
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, content) && SetEndOfFile(file) &&
         FlushFileBuffers(file);
}

// Shared for reading only: a second writer in place, which would mix its
// bytes with these, is refused while this one writes.
Replacement WriteInPlace(const std::string& target, const std::string& content, const std::string& old, bool check) {
  const FileHandle file(CreateFileW(Widen(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return Replacement::Failed;
  // Checked only once the file is open, so that no other writer can get in between the check and
  // the write.
  if (ChangedSinceRead(check, target, &old)) return Replacement::FileChanged;
  if (Rewrite(file.get(), content)) return Replacement::Done;
  Rewrite(file.get(), old);
  return Replacement::Failed;
}

Replacement Replace(const std::string& target, const std::string& content, const std::string* old, bool check) {
  const Outcome outcome = ReplaceByRename(target, content, old, check);
  if (outcome) return *outcome;
  return old != nullptr ? WriteInPlace(target, content, *old, check) : Replacement::Failed;
}

}  // namespace

Replacement ReplaceFileAsRead(const std::string& target, const std::string& content, const std::string* old) {
  return Replace(target, content, old, true);
}

bool ReplaceFileContents(const std::string& target, const std::string& content, const std::string* old) {
  return Replace(target, content, old, false) == Replacement::Done;
}

}  // namespace platform::ini
