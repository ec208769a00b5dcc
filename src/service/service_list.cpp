/*
 * Builds the list of service names a person picks from, in steps that work on one vector owned by
 * the caller. FillServiceList appends what the manager enumerates, OfferWatchedService adds the
 * watched name if it is missing, and PutPostgresFirst reorders the result. Ordering has to come
 * last, since a watched cluster appended after it would stay at the end.
 */
#include "service/service_list.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

#include "service/or_else.h"

namespace {
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  // The four-iterator form also compares lengths, so "foo" does not equal "foobar". The unsigned
  // char parameters keep bytes above 0x7F from reaching tolower as negative values, which is
  // undefined.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// May raise, so the caller wraps it. The service handle is declared last and therefore closes
// before the manager's.
bool Opens(platform::ServiceManager& manager, const std::string& name) {
  const platform::ScopedHandle managerHandle(manager, manager.OpenManager("", platform::scm::kManagerConnect));
  if (!managerHandle) return false;
  const platform::ScopedHandle service(
      manager, manager.OpenService(managerHandle.get(), name, platform::scm::kServiceQueryStatus));
  return static_cast<bool>(service);
}
}  // namespace

// An open that raises did not open; an enumeration that raises listed
// nothing, and the manager did open.
bool FillServiceList(platform::ServiceManager& manager, const std::string& machine, std::uint32_t serviceType,
                     std::uint32_t serviceState, std::vector<std::string>& list) {
  const platform::ScopedHandle managerHandle(
      manager, OrElse([&] { return manager.OpenManager(machine, platform::scm::kManagerAllAccess); },
                      platform::ServiceManager::Handle{0}));
  if (!managerHandle) return false;
  auto names = OrElse(
      [&] { return manager.Enumerate(managerHandle.get(), serviceType, serviceState, SERVICE_BUFFER_BYTES); },
      std::vector<std::string>{});
  for (auto& name : names) list.push_back(std::move(name));
  return true;
}

void OfferWatchedService(platform::ServiceManager& manager, const std::string& watched, bool namesIgnoreCase,
                         std::vector<std::string>& list) {
  const auto listedAs = [&](auto same) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& name) { return same(name, watched); });
  };
  const bool listed = namesIgnoreCase ? listedAs(EqualIgnoringCase) : listedAs(std::equal_to<std::string>());
  if (listed) return;
  // With "SSH" listed and "ssh" watched, a system that ignores case has returned above; elsewhere
  // this is true and "ssh" is added without being opened.
  const bool speltOtherwise = !namesIgnoreCase && listedAs(EqualIgnoringCase);
  if (speltOtherwise || OrElse([&] { return Opens(manager, watched); }, false)) list.push_back(watched);
}

PostgresRole PostgresRoleOf(const std::string& name) {
  if (name == "postgresql") return PostgresRole::kUmbrella;
  constexpr std::string_view kClusterPrefix = "postgresql@";
  // The name must be longer than the prefix: "postgresql@15-main" is a cluster, a bare
  // "postgresql@" is not.
  if (name.size() > kClusterPrefix.size() && name.starts_with(kClusterPrefix)) return PostgresRole::kCluster;
  return PostgresRole::kNone;
}

void PutPostgresFirst(std::vector<std::string>& names) {
  // The first pass returns where the non-clusters begin, and the second sorts only that tail: ssh,
  // postgresql, postgresql@15-main becomes postgresql@15-main, ssh, postgresql, then
  // postgresql@15-main, postgresql, ssh.
  const auto otherServices = std::stable_partition(names.begin(), names.end(), [](const std::string& name) {
    return PostgresRoleOf(name) == PostgresRole::kCluster;
  });
  std::stable_partition(otherServices, names.end(),
                        [](const std::string& name) { return PostgresRoleOf(name) == PostgresRole::kUmbrella; });
}
