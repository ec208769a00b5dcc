/*
 * Pauses for at least the time asked, so ten polls take ten seconds or more.
 */
#include "service/sleeping_waiting.h"

#include <chrono>
#include <thread>

void SleepingWaiting::Sleep(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
