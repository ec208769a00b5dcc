/*
 * Keeps a window's corner as two strings in one INI section. Reading converts nothing, so a caller
 * has to cope with "" and with text that is no number.
 */
#include "settings/window_corner.h"

#include "platform/ini/ini_file.h"

namespace {
constexpr char kLeft[] = "Left";
constexpr char kTop[] = "Top";
}  // namespace

WindowCorner ReadWindowCorner(const std::string& file, const std::string& section) {
  const platform::IniFile ini(file);
  return {ini.ReadString(section, kLeft, ""), ini.ReadString(section, kTop, "")};
}

void WriteWindowCorner(const std::string& file, const std::string& section, int left, int top) {
  platform::IniFile(file).WriteStrings({{section, kLeft, std::to_string(left)}, {section, kTop, std::to_string(top)}});
}
