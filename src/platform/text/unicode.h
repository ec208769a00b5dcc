#pragma once

#include <string>
#include <string_view>

// UTF-8 and UTF-16 without the platform's help, so that both builds read a
// UTF-16 file alike. A UTF-16 code unit that belongs to no pair (a lone
// surrogate) is kept as a three-byte sequence of its own, so that a file read
// and written again keeps every unit it had.
//
// Bytes that are no UTF-8 become U+FFFD as Windows' own conversion
// (MultiByteToWideChar) makes them: a lead byte takes the continuation bytes
// that follow it, up to the first that cannot belong to its character, and
// those make one U+FFFD. (Wine's also swallows what follows a sequence that
// the end of the text cuts off; here that stays, so that text added after it
// by a save never changes how it reads.)
namespace platform::text {

// Whether the text is well-formed UTF-8: no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no sequence cut off.
bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
// A three-byte lone surrogate gives its unit back.
std::u16string Utf8ToUtf16(std::string_view text);

// Text that is UTF-8 throughout, for what is handed on: bytes that are no
// UTF-8, surrogates included, become U+FFFD; so does a lone surrogate unit.
std::string ValidUtf8(std::string_view text);
// The characters of UTF-8 text, bytes that are no UTF-8 (and surrogates) as U+FFFD.
std::u32string CodePoints(std::string_view text);
void AppendUtf8(std::string& out, char32_t point);
std::string Utf16ToValidUtf8(std::u16string_view text);

}  // namespace platform::text
