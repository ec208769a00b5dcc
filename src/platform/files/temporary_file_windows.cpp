#include <windows.h>
#include <aclapi.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/files/temporary_file.h"
#include "platform/text/utf16.h"

namespace platform::files {
namespace {

std::string RandomPart() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string part;
  for (std::size_t i = 0; i < kRandomLength; ++i) part += kLetters[pick(generator)];
  return part;
}

// Marks the open file for removal when its last handle closes.
bool RemoveOnClose(HANDLE file) {
  FILE_DISPOSITION_INFO remove{TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove) != 0;
}

// A handle that shares no deletion: while a save holds its new file, no
// other handle with the right to remove it can be opened, DeleteFileW's
// included. WRITE_DAC and WRITE_OWNER let it take the old file's rights.
constexpr DWORD kTemporaryAccess = GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC | WRITE_OWNER;

bool OwnedByCaller(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  bool own = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size))
      own = EqualSid(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, owner) != 0;
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return own;
}

// A leftover is the caller's own plain file that no live save holds: opened
// here sharing nothing, which fails while its save lives, it is removed
// through that handle, so that nothing put under its name meanwhile goes.
void RemoveIfLeftOver(const std::wstring& file) {
  const FileHandle handle(CreateFileW(file.c_str(), DELETE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return;
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return;
  if (OwnedByCaller(handle.get())) RemoveOnClose(handle.get());
}

}  // namespace

std::optional<TemporaryFile> TemporaryFile::MakeBeside(const std::string& target) {
  constexpr int kAttempts = 5;  // against names that happen to be taken
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = FolderOf(target) + "\\" + TemporaryNamePrefix(target) + RandomPart();
    FileHandle file(CreateFileW(Widen(name).c_str(), kTemporaryAccess, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return TemporaryFile(std::move(file), std::move(name));
    if (GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

// Its own handle forbids DeleteFileW, so it goes through that handle.
TemporaryFile::~TemporaryFile() {
  if (!name_.empty() && file_) RemoveOnClose(file_.get());
}

// Renamed through its own handle, which shares no deletion and so could not
// be renamed by name; in one step, so that a reader finds the old file or
// the new one, never none.
bool TemporaryFile::Replace(const std::string& target) {
  const std::wstring path = Widen(target);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, path.data(), rename->FileNameLength);
  if (!SetFileInformationByHandle(file_.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
    return false;
  name_.clear();
  return true;
}

void RemoveLeftoverTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryNamePrefix(target);
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(Widen(folder + "\\" + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Narrow(found.cFileName);
    if (IsTemporaryName(name, prefix)) RemoveIfLeftOver(Widen(folder + "\\" + name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace platform::files
