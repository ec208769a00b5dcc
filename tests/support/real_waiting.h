#pragma once

#include <chrono>
#include <thread>

#include "service/start_stop.h"

// Real waits, counted; the cursor belongs to the user interface.
class RealWaiting : public Waiting {
 public:
  void Sleep(unsigned milliseconds) override {
    ++sleeps;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void SetCursor(Cursor) override {}
  int sleeps = 0;
};
