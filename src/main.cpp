#include <string>
#include <vector>

#include "app/program.h"
#include "cli/command_line.h"

// A script's request is answered before anything of the tray program, Qt
// included, is set up: it needs no display.
int main(int argc, char** argv) {
  if (const auto request = ReadScriptRequest(std::vector<std::string>(argv + 1, argv + argc)))
    return RunCommandLine(*request);
  return RunProgram(argc, argv);
}
