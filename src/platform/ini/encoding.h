#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes of an INI file as text, and back. A byte order mark tells UTF-16
// (little or big endian, what Notepad calls "Unicode") and UTF-8 apart; a
// file without one is read as ansi_code_page.h decides. A file is written
// back in the encoding it was read in, with its byte order mark.
namespace platform::ini {

enum class Encoding { Utf8, Utf8WithBom, Utf16Le, Utf16Be, Ansi };

struct DecodedText {
  Encoding encoding;
  std::string text;  // UTF-8, without the byte order mark
};

DecodedText Decode(std::string_view bytes);

// The text in `encoding`, or nothing when the encoding cannot hold it (a
// character that the ANSI code page lacks).
std::optional<std::string> Encode(std::string_view text, Encoding encoding);

}  // namespace platform::ini
