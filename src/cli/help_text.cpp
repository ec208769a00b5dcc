/*
 * Builds the texts for help and for misuse. HelpText starts with UsageText, so the two cannot
 * disagree about the syntax, and ends with the settings file in use and a reason picked by
 * comparing that path with the portable one.
 */
#include "cli/help_text.h"

#include "settings/settings.h"

namespace {

// Why the file in use is the one it is.
std::string Reason(const std::string& file) {
  const std::string portable = PortableSettingsFile();
  if (file == portable) return "  (the file beside the program: a portable copy's own)\n";
  // Reached only when another file is in use. If the portable file exists all the same, it was
  // passed over, and the text says so; otherwise the text tells where one could be put.
  if (PortableSettingsFileExists())
    return "  (the user's own: the file " + portable + "\n   beside the program cannot be written)\n";
  return "  (the user's own; a file " + portable +
         "\n   beside the program would be used instead, as in a portable copy)\n";
}

}  // namespace

std::string UsageText() {
  const std::string title = APPLICATION_TITLE;
  // The seven spaces match the width of "Usage: ", so both forms line up.
  return "Usage: " + title + " [--help]\n       " + title + " --status | --start | --stop [--service NAME]\n";
}

std::string HelpText() {
  // Asked once, so that the path printed and the reason given for it concern the same file.
  const std::string file = SettingsFile();
  return UsageText() +
         "Watches one service from the notification area, and starts and stops it.\n"
         "\n"
         "For scripts, without a display and beside a running copy:\n"
         "  --status        prints the service's state as Info shows it\n"
         "  --start         starts it and waits, as Start does (up to ten seconds)\n"
         "  --stop          stops it and waits, as Stop does\n"
         "  --service NAME  acts on NAME instead of the service of the settings file\n"
         "Exit codes:\n"
         "  0   the service runs\n"
         "  3   it does not run (--status: stopped, starting, stopping or paused;\n"
         "      --stop: stopped)\n"
         "  4   its state cannot be read\n"
         "  1   --start or --stop was refused, or did not get it running or stopped\n"
         "  64  arguments not understood\n"
         "\n"
         "Settings file: " +
         file + "\n" + Reason(file);
}
