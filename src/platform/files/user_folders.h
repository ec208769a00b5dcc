#pragma once

#include <string>

// The user's own folders, where a program that may not write beside its
// executable keeps its files (POSIX systems).
namespace platform {

// The user's configuration folder, without a separator at its end:
// $XDG_CONFIG_HOME when it is an absolute path (the XDG base directory rules
// ignore a relative one), else ~/.config. The empty string when no home
// folder can be found.
std::string UserConfigFolder();

}  // namespace platform
