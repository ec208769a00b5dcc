#include <windows.h>

#include <algorithm>

#include "platform/files/save_turn.h"
#include "platform/text/utf16.h"

namespace platform::files {
namespace {

// A mutex of the session's own namespace, which another session's user
// cannot reach, named by the file; Windows names files without regard to
// case, and a mutex's name may hold no backslash.
std::wstring TurnName(const std::string& target) {
  std::wstring path = Widen(target);
  CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return L"Local\\kestrivane-save:" + path;
}

}  // namespace

SaveTurn::SaveTurn(const std::string& target) {
  constexpr DWORD kMostMilliseconds = 100;
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, TurnName(target).c_str());
  if (mutex == nullptr) return;
  // An abandoned turn is one whose save was killed: it is this save's now.
  const DWORD waited = WaitForSingleObject(mutex, kMostMilliseconds);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
    held_ = mutex;
  else
    CloseHandle(mutex);
}

SaveTurn::~SaveTurn() {
  if (held_ == nullptr) return;
  ReleaseMutex(held_);
  CloseHandle(held_);
}

}  // namespace platform::files
