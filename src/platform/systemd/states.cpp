#include "platform/systemd/states.h"

namespace platform {

bool SystemdUnitRuns(const std::string& active) {
  return active == "active" || active == "reloading" || active == "refreshing";
}

std::uint32_t SystemdStateCode(const std::string& active, const std::string& freezer) {
  if (freezer == "frozen" || freezer == "frozen-by-parent") return 7;      // paused
  if (freezer == "freezing" || freezer == "freezing-by-parent") return 6;  // pause pending
  if (freezer == "thawing") return 5;                                      // continue pending
  if (SystemdUnitRuns(active)) return 4;
  // A unit in maintenance has its resources cleaned while it does not run.
  if (active == "inactive" || active == "failed" || active == "maintenance") return kStoppedCode;
  if (active == "activating") return 2;
  if (active == "deactivating") return 3;
  return 0;
}

}  // namespace platform
