/*
 * Turns the argument list into one request in a single pass from left to right, after two checks
 * over the whole list: whether it is meant for the command line at all, and whether help is asked
 * for. The first argument that does not fit ends the pass with a Misused request carrying the
 * reason.
 */
#include "cli/script_request.h"

#include <algorithm>

namespace {

using Action = ScriptRequest::Action;

bool IsOwnOption(const std::string& argument) { return argument.starts_with("--") || argument == "-h"; }
bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

std::optional<Action> ActionOf(const std::string& argument) {
  if (argument == "--status") return Action::Status;
  if (argument == "--start") return Action::Start;
  if (argument == "--stop") return Action::Stop;
  return std::nullopt;
}

ScriptRequest Misused(std::string problem) { return {Action::Misused, std::nullopt, std::move(problem)}; }

}  // namespace

std::optional<ScriptRequest> ReadScriptRequest(const std::vector<std::string>& arguments) {
  // "-platform xcb" alone gives no request, but together with --status it goes on to the loop and
  // is reported as unknown.
  if (std::none_of(arguments.begin(), arguments.end(), IsOwnOption)) return std::nullopt;
  if (std::any_of(arguments.begin(), arguments.end(), IsHelp)) return ScriptRequest{Action::Help, std::nullopt, ""};
  std::optional<Action> action;
  std::optional<std::string> service;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (const auto named = ActionOf(argument)) {
      if (action) return Misused("give only one of --status, --start and --stop");
      action = named;
    } else if (argument == "--service") {
      if (service) return Misused("--service is given twice");
      if (i + 1 == arguments.size()) return Misused("--service needs the name of a service");
      // The next argument is taken as the name whatever it looks like: "--service --stop" names a
      // service "--stop" and then fails below for want of an action.
      service = arguments[++i];
    } else {
      return Misused("unknown argument \"" + argument + "\"");
    }
  }
  // Without an action, only --service can have brought the loop here, hence the wording.
  if (!action) return Misused("--service needs --status, --start or --stop");
  return ScriptRequest{*action, service, ""};
}
