#pragma once

#include "service/start_stop.h"

// Start and stop wait by sleeping the calling thread; with no window there
// is no cursor to show the wait.
class SleepingWaiting : public Waiting {
 public:
  void Sleep(unsigned milliseconds) override;
  void SetCursor(Cursor) override {}
};
