#pragma once

#include <string>

#include "service/service_state.h"

// What Start, Stop and Info report about service `name` in `state`: the
// result box's text, and the command line's answer, so that a script reads
// what a person reads. A state that could not be read is no stopped
// service: it says " - Error", as the status bar does.
std::string StateMessage(const std::string& name, ServiceState state);
