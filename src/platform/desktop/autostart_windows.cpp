/*
 * Switches a program's start at login through one registry value that holds its quoted path. Both
 * functions open the key through RunKey for the length of the call and keep nothing between calls.
 * RunKey doesn't report a failed open itself: its handle is then null, which each caller has to
 * test.
 */
#include <windows.h>

#include "platform/desktop/autostart.h"
#include "platform/text/utf16.h"

namespace platform {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunKeyName[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run key opened with `access`, closed when the object goes.
class RunKey {
 public:
  explicit RunKey(REGSAM access) {
    // A query only opens the key and so never creates it; any other access creates it when absent.
    const LONG result = access == KEY_QUERY_VALUE
                            ? RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, access, &key_)
                            : RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, access, nullptr, &key_, nullptr);
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RunKey() {
    if (key_) RegCloseKey(key_);
  }
  // A copy would close the same handle a second time.
  RunKey(const RunKey&) = delete;
  RunKey& operator=(const RunKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool StartsAtLogin(const std::string& name) {
  const RunKey key(KEY_QUERY_VALUE);
  return key.get() && RegQueryValueExW(key.get(), Widen(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
                          ERROR_SUCCESS;
}

void SetStartAtLogin(const AutostartEntry& entry, bool on) {
  const RunKey key(KEY_SET_VALUE);
  const std::wstring name = Widen(entry.name);
  if (on) {
    // Quoted, so that a path with blanks is one program, not a program and
    // its arguments.
    const std::wstring command = L"\"" + Widen(entry.program) + L"\"";
    // The size of a REG_SZ value is in bytes and includes the final null: C:\a.exe is 10
    // characters with its quotes, so (10 + 1) * 2 = 22.
    const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    if (!key.get() || RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(command.c_str()), bytes) != ERROR_SUCCESS)
      throw EAutostartException(std::string("Unable to write to ") + kRunKeyName);
  } else {
    // A key that could not be opened counts as a refusal and raises, while a value that is already
    // absent counts as removed.
    const LONG result = key.get() ? RegDeleteValueW(key.get(), name.c_str()) : ERROR_ACCESS_DENIED;
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
      throw EAutostartException(std::string("Unable to remove ") + kRunKeyName + "\\" + entry.name);
  }
}

}  // namespace platform
