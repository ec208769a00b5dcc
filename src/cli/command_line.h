#pragma once

#include "cli/script_request.h"

// Answers `request` on the console and gives the process exit code: no
// window, no instance guard, and the settings file only read (for the
// service, when --service does not name one).
int RunCommandLine(const ScriptRequest& request);
