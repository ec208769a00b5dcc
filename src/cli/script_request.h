#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks of the program when scripts call it. The
// command line's own options begin with two dashes (and -h); a command line
// without any is left to the tray program and to Qt, whose options begin
// with one (-platform, -style).
struct ScriptRequest {
  enum class Action {
    Help,    // --help or -h, whatever else is given
    Status,  // --status
    Start,   // --start
    Stop,    // --stop
    Misused  // arguments that make no request: `problem` says why
  };
  Action action = Action::Misused;
  // --service NAME; without it, the service of the settings file.
  std::optional<std::string> service;
  std::string problem;
};

// The request that `arguments` (the command line without the program's
// name) make, or none when they have no option of the command line's own.
std::optional<ScriptRequest> ReadScriptRequest(const std::vector<std::string>& arguments);
