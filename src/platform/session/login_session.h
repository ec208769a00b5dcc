#pragma once

#include <string>

namespace platform {

// What tells this process's login session from the user's other sessions, as
// a part of a file name: the session's id, else the display it shows on;
// empty when there is neither.
std::string LoginSessionKey();

}  // namespace platform
