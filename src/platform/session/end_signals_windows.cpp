/*
 * Catches no signals: the descriptor stays -1 and Take gives false.
 */
#include "platform/session/end_signals.h"

namespace platform {

EndSignals::EndSignals() = default;
EndSignals::~EndSignals() = default;
bool EndSignals::Take() { return false; }

}  // namespace platform
