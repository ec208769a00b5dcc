#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes of an INI file as text, and back. A byte order mark tells UTF-16
// (little or big endian, what Notepad calls "Unicode") and UTF-8 apart; a
// file without one is read as ansi_code_page.h decides. A file is written
// back in the encoding it was read in, with its byte order mark, unless that
// would change what it reads (EncodeForSave).
namespace platform::ini {

enum class Encoding { Utf8, Utf8WithBom, Utf16Le, Utf16Be, Ansi };

struct DecodedText {
  Encoding encoding;
  std::string text;  // UTF-8, without the byte order mark
};

// The text keeps every byte of a UTF-8 file, so that a save changes no other
// line; lone surrogates of a UTF-16 file stay as unicode.h keeps them.
DecodedText Decode(std::string_view bytes);

// The text as reading it sees it: in a UTF-8 file, what is no UTF-8 reads
// as U+FFFD, as Windows reads it.
std::string DecodeToRead(std::string_view bytes);

// The text in `encoding`, or nothing when the encoding cannot hold it (a
// character that the ANSI code page lacks).
std::optional<std::string> Encode(std::string_view text, Encoding encoding);

// The bytes that a save writes `text` as, into a file that was read as `old`,
// or into a new file when `old` is null; nothing when no encoding can hold it
// without changing what the file reads. The bytes always decode to `text`,
// so that no key reads differently after the save.
//
// A file keeps its encoding. Where the ANSI code page is the rule (Windows),
// a new file is written in it, and so is a file read in it; where those bytes
// would not read back the same (a character the code page lacks, or bytes
// that happen to be valid UTF-8 and so would be taken for it), a new file or
// one that holds only ASCII so far becomes UTF-16 with its byte order mark,
// which every Windows program reads as written, and the rest of a file in the
// code page is left alone (no save). Elsewhere a new file is UTF-8.
std::optional<std::string> EncodeForSave(std::string_view text, const DecodedText* old);

}  // namespace platform::ini
