#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <optional>

#include "platform/files/file_status.h"
#include "platform/files/file_handle_windows.h"
#include "platform/files/file_replace.h"
#include "platform/files/regular_file.h"
#include "platform/files/temporary_file.h"
#include "platform/text/utf16.h"

namespace platform::files {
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

// Where the way to replace a file is refused here, nothing: the next way is tried.
using Outcome = std::optional<Replacement>;
constexpr std::nullopt_t kNotHere = std::nullopt;

bool ChangedSinceRead(bool check, const std::string& target, const std::string* old) {
  return check && !StillAsRead(target, old);
}

bool SameOwner(HANDLE a, HANDLE b) {
  PSID ownerA = nullptr, ownerB = nullptr;
  PSECURITY_DESCRIPTOR da = nullptr, db = nullptr;
  const bool same =
      GetSecurityInfo(a, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &ownerA, nullptr, nullptr, nullptr, &da) ==
          ERROR_SUCCESS &&
      GetSecurityInfo(b, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &ownerB, nullptr, nullptr, nullptr, &db) ==
          ERROR_SUCCESS &&
      EqualSid(ownerA, ownerB);
  LocalFree(da);
  LocalFree(db);
  return same;
}

// The old file's owner, group and access rights, inherited ones standing
// as inherited and a protected list staying protected. The owner is set
// only where it differs, which takes a privilege that saves seldom have.
bool TakeOverRights(HANDLE old, HANDLE fresh) {
  PSID owner = nullptr, group = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  if (GetSecurityInfo(old, SE_FILE_OBJECT, wanted, &owner, &group, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  bool done = GetSecurityDescriptorControl(descriptor, &control, &revision) != 0;
  if (done) {
    if (SameOwner(old, fresh)) wanted &= ~OWNER_SECURITY_INFORMATION;
    wanted |= (control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION;
    done = SetSecurityInfo(fresh, SE_FILE_OBJECT, wanted, owner, group, dacl, nullptr) == ERROR_SUCCESS;
  }
  LocalFree(descriptor);
  return done;
}

// Hidden, system, archive and not-indexed go with the file; a read-only
// file is never saved.
bool TakeOverAttributes(HANDLE old, HANDLE fresh) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(old, FileBasicInfo, &basic, sizeof basic)) return false;
  FILE_BASIC_INFO attributes{};  // times of zero stay as they are
  attributes.FileAttributes = (basic.FileAttributes & kKept) != 0 ? basic.FileAttributes & kKept : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(fresh, FileBasicInfo, &attributes, sizeof attributes) != 0;
}

// Gives the new file everything of the old one but its content. The old
// one is open here only meanwhile: an open file cannot be replaced.
bool TakeOver(const std::string& target, HANDLE fresh) {
  const FileHandle old(CreateFileW(Widen(target).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  return old && TakeOverRights(old.get(), fresh) && TakeOverAttributes(old.get(), fresh);
}

// A file that another program holds open (a reader of it, another save's
// check) cannot be replaced; such holds are short, and are waited out no
// longer than a person would not notice, since the save holds the window.
bool ReplaceWhenFree(TemporaryFile& temporary, const std::string& target) {
  constexpr ULONGLONG kMostMilliseconds = 90;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (temporary.Replace(target)) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        GetTickCount64() - start >= kMostMilliseconds)
      return false;
    Sleep(1);
  }
}

// The new file beside the old one, renamed over it in one step, so that a
// reader or a kill finds the old file or the new one, never none (as
// ReplaceFileW, which moves the old file away first, may leave); kNotHere
// when the folder or the new file refused what it takes to stand in for
// the old one.
Outcome ReplaceByRename(const std::string& target, const std::string& content, const std::string* old,
                        bool check) {
  RemoveLeftoverTemporaries(target);
  auto temporary = TemporaryFile::MakeBeside(target);
  if (!temporary) return kNotHere;
  const HANDLE file = temporary->Fd();
  if (old != nullptr && !TakeOver(target, file)) return kNotHere;
  if (!WriteAll(file, content) || !FlushFileBuffers(file)) return Replacement::Failed;
  if (ChangedSinceRead(check, target, old)) return Replacement::FileChanged;
  if (!ReplaceWhenFree(*temporary, target)) return kNotHere;
  return Replacement::Done;
}

bool Rewrite(HANDLE file, const std::string& content) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, content) && SetEndOfFile(file) &&
         FlushFileBuffers(file);
}

// Shared for reading only: a second writer in place, which would mix its
// bytes with these, is refused while this one writes.
Replacement WriteInPlace(const std::string& target, const std::string& content, const std::string& old, bool check) {
  const FileHandle file(CreateFileW(Widen(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return Replacement::Failed;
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

}  // namespace platform::files
