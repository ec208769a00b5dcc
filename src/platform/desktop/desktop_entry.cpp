/*
 * Writes and reads the text of autostart entries. On the way out a path is checked, quoted for the
 * Exec line and then escaped as a string value, in that order; a name is only checked and escaped.
 * On the way in the text is scanned line by line for the two keys that switch an entry off.
 */
#include "platform/desktop/desktop_entry.h"

#include <string_view>

#include "platform/text/unicode.h"

namespace platform {

namespace {

bool HasControlCharacter(std::string_view text) {
  // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
  // non-ASCII text would be refused.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return true;
  return false;
}

// The escapes of a value of type string; applied to the whole value after
// the Exec line's own quoting.
std::string EscapeString(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// A carriage return is dropped at the end too, so files with CRLF line ends read the same.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::optional<std::string> ExecArgument(const std::string& argument) {
  if (!text::IsValidUtf8(argument) || HasControlCharacter(argument)) return std::nullopt;
  // Always quoted: inside double quotes only these four are special, and a
  // percent sign would start a field code anywhere.
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  // The second pass doubles the backslashes of the first: a$b becomes "a\$b" and then "a\\$b", and
  // one backslash ends up as four.
  return EscapeString(quoted + '"');
}

std::optional<std::string> AutostartEntryText(const std::string& name, const std::string& program) {
  const auto exec = ExecArgument(program);
  if (!exec || !text::IsValidUtf8(name) || HasControlCharacter(name)) return std::nullopt;
  return "[Desktop Entry]\nType=Application\nName=" + EscapeString(name) + "\nExec=" + *exec +
         "\nIcon=" + EscapeString(name) + "\nTerminal=false\n";
}

// An entry starts its program unless a line says otherwise, so an empty text gives true. Lines
// outside the main group are skipped, and values are compared with their letter case.
bool EntryStartsProgram(const std::string& text) {
  bool inMainGroup = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (!inMainGroup || equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals)), value = Trimmed(line.substr(equals + 1));
    if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false")) return false;
  }
  return true;
}

}  // namespace platform
