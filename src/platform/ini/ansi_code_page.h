#pragma once

#include <optional>
#include <string>
#include <string_view>

// Files without a byte order mark. Windows reads them in the ANSI code page
// (cp1252 on a Western system), as Notepad writes them; Linux has no such
// code page, and there UTF-8 is the rule: every such file is UTF-8.
//
// On Windows a file without a byte order mark is read as UTF-8 when its bytes
// are valid UTF-8 and hold at least one character beyond ASCII (a file that
// this program or any UTF-8 editor wrote: cp1252 text is almost never valid
// UTF-8 by chance), and in the ANSI code page otherwise, plain ASCII
// included, so that a value written into such a file is readable by the
// program that wrote it.
namespace platform::ini {

// Whether the system has an ANSI code page other than UTF-8, in which a new
// file is written.
bool HasAnsiCodePage();

bool IsAnsiText(std::string_view bytes);

// From the ANSI code page to UTF-8 and back; back gives nothing when a
// character has no place in the code page.
std::string AnsiToUtf8(std::string_view bytes);
std::optional<std::string> Utf8ToAnsi(std::string_view text);

}  // namespace platform::ini
