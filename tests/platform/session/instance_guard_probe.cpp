// Takes the instance guard, says what came of it, and holds it until it is
// killed.
#include <chrono>
#include <iostream>
#include <thread>

#include "platform/session/instance_guard.h"

int main() {
  switch (platform::TakeInstanceGuard("kestrivane")) {
    case platform::InstanceGuard::Taken: std::cout << "taken" << std::endl; break;
    case platform::InstanceGuard::HeldByAnother: std::cout << "held" << std::endl; break;
    case platform::InstanceGuard::Blocked: std::cout << "blocked" << std::endl; break;
    case platform::InstanceGuard::Unavailable: std::cout << "unavailable" << std::endl; break;
  }
  while (true) std::this_thread::sleep_for(std::chrono::hours(1));
}
