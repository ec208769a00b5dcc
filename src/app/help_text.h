#pragma once

#include <string>

// `kestrivane --help`: what the program is, and which settings file it uses
// and why. Shown instead of starting the program.

// Whether the command line asks for the help (--help or -h).
bool IsHelpRequest(int argc, char** argv);

std::string HelpText();
