#pragma once

#include <string>

#include "platform/service_manager.h"
#include "service/service_state.h"

// The most state reads after a start or stop request, and the pause before each.
inline constexpr int POLL_ATTEMPTS = 10;
inline constexpr unsigned POLL_INTERVAL_MS = 1000;

// What start and stop wait with: the pause between reads, which blocks the
// calling thread, and the busy cursor shown meanwhile.
class Waiting {
 public:
  enum class Cursor { Default, HourGlass };

  virtual ~Waiting() = default;
  virtual void Sleep(unsigned milliseconds) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
};

// Starts a stopped service and waits until it runs, or has stopped for good
// (its start failed), at most POLL_ATTEMPTS reads; returns the state it
// leaves the service in. Never raises: what the manager raises counts as the
// failure of the step that raised it. A service that is not stopped is left
// alone and its state returned at once. When the manager or the service
// cannot be opened for starting, or the manager refuses the request for want
// of rights, the result is SERVICE_STOPPED; any other refused or failed
// request gives the state read after it.
ServiceState StartServiceAndWait(platform::ServiceManager& manager, Waiting& waiting, const std::string& name);

// The same for stopping a running service: SERVICE_RUNNING when it cannot
// be opened for stopping.
ServiceState StopServiceAndWait(platform::ServiceManager& manager, Waiting& waiting, const std::string& name);

enum class ServiceChange { Start, Stop };

// How a start or stop ended: the state it leaves the service in, and
// whether the manager turned the request away (the manager or the service
// could not be opened for it, or the request was refused or failed), which
// the state alone cannot tell: a start refused for want of rights leaves
// the service stopped, as a start that failed does.
struct ChangeResult {
  ServiceState state = STATE_ERROR;
  bool turnedAway = false;
};

// StartServiceAndWait or StopServiceAndWait, with how it ended.
ChangeResult ChangeServiceAndWait(platform::ServiceManager& manager, Waiting& waiting, const std::string& name,
                                  ServiceChange change);
