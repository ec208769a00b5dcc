#pragma once

#include <string>

// `kestrivane --help`: what the program is, its command line for scripts
// with the exit codes, and which settings file it uses and why.
std::string HelpText();

// The short form that a misused command line gets on standard error.
std::string UsageText();
