/*
 * Picks the Windows set, built on the first call and then shared.
 */
#include "platform/desktop/desktop_ways.h"

namespace platform {

const DesktopWays& ThisDesktop() {
  static const DesktopWays ways = WindowsWays();
  return ways;
}

}  // namespace platform
