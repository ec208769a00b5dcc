#include "platform/ini/ansi_code_page.h"

// No file is ANSI here, so the conversions are never asked for; they pass
// the bytes as they stand.
namespace platform::ini {

bool HasAnsiCodePage() { return false; }

bool IsAnsiText(std::string_view) { return false; }

std::string AnsiToUtf8(std::string_view bytes) { return std::string(bytes); }

std::optional<std::string> Utf8ToAnsi(std::string_view text) { return std::string(text); }

}  // namespace platform::ini
