/*
 * Builds the help text, whose last part names the settings file in use and tells why it was
 * chosen.
 */
#include "app/help_text.h"

#include <string_view>

#include "settings/settings.h"

bool IsHelpRequest(int argc, char** argv) {
  // Starts at 1, since argv[0] is the program's name; only whole arguments match, so --help=x does
  // not.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return true;
  return false;
}

namespace {

// Why the file in use is the one it is.
std::string Reason(const std::string& file) {
  const std::string portable = PortableSettingsFile();
  if (file == portable) return "  (the file beside the program: a portable copy's own)\n";
  // The file in use is not the portable one here, so if that exists it was passed over.
  if (PortableSettingsFileExists())
    return "  (the user's own: the file " + portable + "\n   beside the program cannot be written)\n";
  return "  (the user's own; a file " + portable +
         "\n   beside the program would be used instead, as in a portable copy)\n";
}

}  // namespace

std::string HelpText() {
  const std::string file = SettingsFile();
  return std::string("Usage: ") + APPLICATION_TITLE +
         " [--help]\n"
         "Watches one service from the notification area, and starts and stops it.\n"
         "\n"
         "Settings file: " +
         file + "\n" + Reason(file);
}
