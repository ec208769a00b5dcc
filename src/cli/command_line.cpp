#include "cli/command_line.h"

#include <iostream>

#include "cli/help_text.h"
#include "cli/script_command.h"
#include "platform/console/console.h"
#include "platform/system.h"
#include "service/sleeping_waiting.h"
#include "settings/settings.h"

namespace {

// The watched service: the one named, else the settings file's, "N/A"
// when the file or its key is missing, as the tray program has it.
std::string ServiceOf(const ScriptRequest& request) {
  if (request.service) return *request.service;
  LoadSettings();
  return ServiceName;
}

}  // namespace

int RunCommandLine(const ScriptRequest& request) {
  platform::UseStartersConsole();
  using Action = ScriptRequest::Action;
  if (request.action == Action::Help) {
    std::cout << HelpText() << std::flush;
    return 0;
  }
  if (request.action == Action::Misused) {
    std::cerr << APPLICATION_TITLE << ": " << request.problem << "\n" << UsageText() << std::flush;
    return EXIT_USAGE;
  }
  const std::string name = ServiceOf(request);
  const auto manager = platform::MakeSystemServiceManager();
  SleepingWaiting waiting;
  const int code = RunServiceCommand(request.action, *manager, waiting, name, std::cout);
  std::cout << std::flush;
  return code;
}
