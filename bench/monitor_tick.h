#pragma once

#include <string>

// The monitor's tick on the Service Control Manager: the three
// GetServiceState reads of the service NAME. True when all three saw it
// running. (A file of its own: windows.h's macros spell the service states.)
bool MonitorTick(const std::string& name);
