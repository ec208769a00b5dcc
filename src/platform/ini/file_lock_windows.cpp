#include <windows.h>

#include <cstdint>
#include <cwctype>

#include "platform/ini/file_lock.h"
#include "platform/utf16.h"

// The lock is a named mutex of the logon session, named after the file's
// full path. A byte-range lock (LockFileEx) would not do: Windows enforces
// it on every reader, so a start-up beside a save would read no settings,
// and it would stay on the old file when the save replaces it.
namespace platform::ini {
namespace {

class MutexLock : public FileLock {
 public:
  explicit MutexLock(HANDLE mutex) : mutex_(mutex) {}
  ~MutexLock() override {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

 private:
  HANDLE mutex_;
};

// Names may not hold a backslash and are limited in length, so the path
// is hashed (FNV-1a, 64 bits), its letters folded as Windows folds names.
std::wstring MutexName(const std::string& file) {
  std::wstring path = Widen(file);
  wchar_t full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
  if (length > 0 && length < MAX_PATH * 4) path.assign(full, length);
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const wchar_t c : path) hash = (hash ^ static_cast<std::uint16_t>(std::towupper(c))) * 0x100000001b3ull;
  wchar_t name[64];
  wsprintfW(name, L"Local\\kestrivane-ini-%08lx%08lx", static_cast<unsigned long>(hash >> 32),
            static_cast<unsigned long>(hash & 0xFFFFFFFF));
  return name;
}

}  // namespace

std::unique_ptr<FileLock> FileLock::Take(const std::string& file) {
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(file).c_str());
  // A mutex that cannot be made leaves the save unguarded, not refused.
  if (mutex == nullptr) return std::make_unique<MutexLock>(nullptr);
  // An abandoned mutex (its holder died mid-save) is taken over.
  const DWORD waited = WaitForSingleObject(mutex, kWaitMilliseconds);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return nullptr;
  }
  return std::make_unique<MutexLock>(mutex);
}

}  // namespace platform::ini
