#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of an INI file, read as the Windows private-profile functions read
// it: a "[section]" line opens a section (its name ends at the line's last
// "]"); any other line of the section gives a key, "key=value", or a key with
// an empty value when it has no "=". Section and key names match without
// regard to ASCII letter case. Blanks (space, tab, CR, vertical tab, form
// feed, Ctrl-Z) around names and values are ignored, and a value in matching
// double quotes loses them. These functions work on UTF-8 text without a byte
// order mark (see encoding.h) and touch no file.
namespace platform::ini {

// The value of `key` in the first section named `section`, or nothing when
// the section or the key is missing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// `text` with `key` of `section` set to `value`. An existing key keeps its
// line and only its value changes; a missing key is added after the last
// non-blank line of its section; a missing section is added at the end.
// Every other byte stays as it was. New lines end like the text's first line,
// or with `newline` when the text has no line ending yet.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value, std::string_view newline);

}  // namespace platform::ini
