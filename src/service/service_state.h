#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/service_manager.h"

// A service's current state as the service manager reports it (1 to 7), or
// STATE_ERROR when it could not be read. Callers test it for equality with
// single values.
using ServiceState = std::uint8_t;

inline constexpr ServiceState SERVICE_STOPPED = 1;
inline constexpr ServiceState SERVICE_START_PENDING = 2;
inline constexpr ServiceState SERVICE_STOP_PENDING = 3;
inline constexpr ServiceState SERVICE_RUNNING = 4;
inline constexpr ServiceState SERVICE_CONTINUE_PENDING = 5;
inline constexpr ServiceState SERVICE_PAUSE_PENDING = 6;
inline constexpr ServiceState SERVICE_PAUSED = 7;
inline constexpr ServiceState STATE_ERROR = 8;

// The state of the service registered as `name`. Each call opens and closes
// its own handles; every failure gives STATE_ERROR. Never raises.
ServiceState GetServiceState(platform::ServiceManager& manager, const std::string& name);

// A read as GetServiceState makes it, with whether the service stopped for
// good (platform::ServiceStatus): what the wait after a start needs; and
// how a stopped service's last run ended.
struct StateRead {
  ServiceState state = STATE_ERROR;
  bool stoppedForGood = false;
  std::string endReason;
};
StateRead ReadServiceState(platform::ServiceManager& manager, const std::string& name);

// The state as the status monitor shows it, at once: from what a backend
// that follows states by itself (platform::EventSource) has learnt, and
// none while it has learnt nothing yet, so that the display keeps what it
// shows; from the manager itself otherwise, as GetServiceState. Never raises.
std::optional<ServiceState> FollowedServiceState(platform::ServiceManager& manager, const std::string& name);

// What one read of the status monitor learns: the state as
// FollowedServiceState gives it, and how the service's runs ended. A
// backend that follows states by itself counts every end, also one between
// two reads; from a manager that is asked on every read the count stays 0
// and the reason is that of the stopped service read now.
struct FollowedRead {
  std::optional<ServiceState> state;
  platform::RunEnds ends;
};
FollowedRead FollowService(platform::ServiceManager& manager, const std::string& name);
