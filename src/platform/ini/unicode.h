#pragma once

#include <string>
#include <string_view>

// UTF-8 and UTF-16 without the platform's help, so that both builds read a
// UTF-16 file alike. A UTF-16 code unit that belongs to no pair (a lone
// surrogate) is kept as a three-byte sequence of its own, so that a file read
// and written again keeps every unit it had.
namespace platform::ini {

bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
// Bytes that are no UTF-8 become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace platform::ini
