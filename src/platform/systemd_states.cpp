/*
 * Maps systemd's words to Windows service state numbers. The freezer is looked at first, so an
 * "active" unit that is "frozen" gives 7, not 4; unknown words give 0.
 */
#include "platform/systemd_states.h"

namespace platform {

std::uint32_t SystemdStateCode(const std::string& active, const std::string& freezer) {
  if (freezer == "frozen") return 7;    // paused
  if (freezer == "freezing") return 6;  // pause pending
  if (freezer == "thawing") return 5;   // continue pending
  if (active == "active" || active == "reloading") return 4;
  if (active == "inactive" || active == "failed") return 1;
  if (active == "activating") return 2;
  if (active == "deactivating") return 3;
  return 0;
}

}  // namespace platform
