#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of an INI file, read as the Windows private-profile functions read
// it: a "[section]" line opens a section (its name ends at the line's last
// "]"); any other line of the section gives a key, "key=value", or a key
// without a value when it has no "=", which reads as missing. Section and
// key names match without regard to ASCII letter case. Blanks (space, tab,
// CR, vertical tab, form feed, Ctrl-Z) around names and values are ignored;
// a NUL ends a name or a value (only a damaged file holds one). These
// functions work on UTF-8 text without a byte order mark (see encoding.h)
// and touch no file.
namespace platform::ini {

// The value of `key` in the first section named `section`, or nothing when
// the section or the key is missing, as GetPrivateProfileStringW gives it
// into room for `maxLength` UTF-16 units: one pair of enclosing quotes,
// single or double, goes, and a longer value is cut to its first `maxLength`
// units. Windows cuts a quoted value before it drops the closing quote's
// place, so one that just fills the room loses its last unit instead. The
// value is always valid UTF-8: half a pair cut off, or a lone surrogate of a
// UTF-16 file, becomes U+FFFD.
std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key,
                                     std::size_t maxLength);

// `text` with `key` of `section` set to `value`. An existing key keeps its
// line and only its value changes; a missing key is added after the last
// non-blank line of its section; a missing section is added at the end.
// Every other byte stays as it was. New lines end like the text's first line,
// or with `newline` when the text has no line ending yet.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value, std::string_view newline);

}  // namespace platform::ini
