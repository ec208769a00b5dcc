/*
 * Leaves both streams untouched, so callers need no platform check of their own.
 */
#include "platform/console/console.h"

namespace platform {

void UseStartersConsole() {}

}  // namespace platform
