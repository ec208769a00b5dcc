#pragma once

#include <QObject>

#include "platform/session/end_signals.h"

// Ends the program as Exit does when the system asks it to end by a signal
// (a desktop session's end, Ctrl+C, a closed terminal). It ends from the
// event loop: a start or stop that is waiting returns first, and the end is
// the one of every Exit, the window's placement written with it.
class EndSignalWatcher : public QObject {
 public:
  EndSignalWatcher();

 private:
  platform::EndSignals signals_;
};
