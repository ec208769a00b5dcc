#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of an INI file, in the line syntax of the Windows private-profile
// functions: "[section]" lines open sections, "key=value" lines give keys.
// Section and key names match without regard to ASCII letter case; blanks
// around names, around "=" and around values are ignored on reading. These
// functions touch no file.
namespace platform::ini {

// The value of `key` in the first section named `section`, or nothing when
// the section or the key is missing. A UTF-8 byte order mark is skipped.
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
