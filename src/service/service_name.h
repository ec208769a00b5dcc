#pragma once

#include <string>

// Whether some service could bear `name`. A control character (a NUL, a
// line break read from a settings file) is in no service's name, and the
// system's interfaces would cut the name there (systemd's at the NUL) and
// act on another service than the one shown; such a name is sent nowhere.
bool IsPossibleServiceName(const std::string& name);
