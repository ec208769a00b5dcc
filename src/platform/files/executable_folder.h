#pragma once

#include <string>

namespace platform {

// The full path of the running executable; the empty string when it cannot
// be found.
std::string ExecutablePath();

// The folder of the running executable, ending with the path separator; the
// empty string when it cannot be found.
std::string ExecutableFolder();

}  // namespace platform
