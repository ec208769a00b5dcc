/*
 * Puts Windows error codes into words, keeping the last text made so that repeated questions about
 * one code do not ask the system again.
 */
#include <windows.h>

#include "platform/windows/exit_code_windows.h"

#include "platform/text/utf16.h"

namespace platform {

std::string SystemText(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and writes its address into `buffer`, hence
  // the cast and the LocalFree. IGNORE_INSERTS leaves marks such as %1 as they are, since no
  // arguments are passed.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.' || text.back() == L' '))
    text.pop_back();
  return Narrow(text);
}

std::string ServiceExitText::ReasonFor(std::uint32_t win32ExitCode, std::uint32_t serviceSpecificExitCode) {
  if (win32ExitCode == NO_ERROR) return "";
  if (win32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR)
    return "exited with the service's own code " + std::to_string(serviceSpecificExitCode);
  if (win32ExitCode != code_ || text_.empty()) {
    const std::string system = SystemText(win32ExitCode);
    // Code 5 on an English system gives "failed with code 5: Access is denied"; a code without a
    // text keeps just the number.
    text_ = "failed with code " + std::to_string(win32ExitCode) + (system.empty() ? "" : ": " + system);
    code_ = win32ExitCode;
  }
  return text_;
}

}  // namespace platform
