#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/service_manager.h"

// The size of the one buffer that receives the list: 4097 records of the
// 32-bit layout of ENUM_SERVICE_STATUSW, whose names lie in the same buffer.
inline constexpr std::size_t SERVICE_BUFFER_BYTES = 147492;

// Appends the service names of the installed services of `machine` (empty:
// this computer) that match the type and state filters to `list`, in the
// manager's order; only what fits in one buffer. The list is never cleared.
// False when the manager cannot be opened, true otherwise.
bool FillServiceList(platform::ServiceManager& manager, const std::string& machine, std::uint32_t serviceType,
                     std::uint32_t serviceState, std::vector<std::string>& list);

// Appends `watched` to `list` when it opens as a service and no entry equals
// it, so that the Options dialog can always preselect the watched service
// and OK never loses it: an instance that systemd has unloaded, an alias, a
// name spelt with ".service". Where names ignore letter case, an entry that
// differs only in case is the watched service; where they do not, the
// watched name is offered as it is stored beside such an entry, opening or
// not: the person, not a guess, picks between them.
void OfferWatchedService(platform::ServiceManager& manager, const std::string& watched, bool namesIgnoreCase,
                         std::vector<std::string>& list);

// What a service is to a PostgreSQL user on Debian: one cluster (an
// instance of postgresql@.service, "postgresql@15-main"), the umbrella unit
// "postgresql" that starts and stops every cluster and reads active
// whatever they do, or neither.
enum class PostgresRole { kNone, kCluster, kUmbrella };
PostgresRole PostgresRoleOf(const std::string& name);

// Puts the clusters first, then the umbrella unit, then every other
// service, each group in the order it had.
void PutPostgresFirst(std::vector<std::string>& names);
