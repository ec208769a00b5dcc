#pragma once

#include <optional>
#include <string>

// The text of desktop entries (the freedesktop.org Desktop Entry format), as
// XDG autostart reads them.
namespace platform {

// `argument` as one argument of an Exec line, quoted and escaped so that
// whatever it holds (blanks, quotes, $, backslashes, %) reaches the program
// as it is and nothing in it is run; std::nullopt when a desktop entry cannot
// hold it (a control character other than tab, newline and carriage return,
// or text that is not UTF-8).
std::optional<std::string> ExecArgument(const std::string& argument);

// The autostart entry that runs `program`, named `name`, with the icon of
// that name; std::nullopt when the path cannot be written in one.
std::optional<std::string> AutostartEntryText(const std::string& name, const std::string& program);

// Whether an entry with this text starts its program: false when its
// [Desktop Entry] group says Hidden=true or X-GNOME-Autostart-enabled=false.
bool EntryStartsProgram(const std::string& text);

}  // namespace platform
