#include <windows.h>

#include "platform/ini/ansi_code_page.h"
#include "platform/text/unicode.h"

namespace platform::ini {

// A system set to use UTF-8 as its ANSI code page reads every file as UTF-8.
bool HasAnsiCodePage() { return GetACP() != CP_UTF8; }

bool IsAnsiText(std::string_view bytes) {
  if (!HasAnsiCodePage()) return false;
  return !(text::IsValidUtf8(bytes) && !text::IsAscii(bytes));
}

std::string AnsiToUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(length), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(wide.data()), length);
  return text::Utf16ToUtf8(wide);
}

std::optional<std::string> Utf8ToAnsi(std::string_view text) {
  if (text.empty()) return std::string();
  const std::u16string wide = text::Utf8ToUtf16(text);
  const auto* units = reinterpret_cast<const wchar_t*>(wide.data());
  const int size = static_cast<int>(wide.size());
  // No best fit: a character the code page lacks is not quietly replaced by
  // a look-alike or "?".
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, size, nullptr, 0, nullptr, &lost);
  if (length <= 0 || lost) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, size, bytes.data(), length, nullptr, &lost);
  return bytes;
}

}  // namespace platform::ini
