/*
 * Reads one service's state three times through a manager kept between calls.
 */
#include "monitor_tick.h"

#include "platform/windows/service_manager_windows.h"
#include "service/service_state.h"

bool MonitorTick(const std::string& name) {
  static platform::WindowsServiceManager manager;
  bool running = true;
  // The read comes before &&, so a false result skips no later read.
  for (int read = 0; read < 3; ++read) running = GetServiceState(manager, name) == SERVICE_RUNNING && running;
  return running;
}
