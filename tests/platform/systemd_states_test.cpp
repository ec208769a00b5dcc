#include "platform/systemd_states.h"

#include <gtest/gtest.h>

namespace {

using platform::SystemdStateCode;

// Every ActiveState systemd documents, and for the two in which a unit runs,
// every FreezerState; the freezer is not read for the others.
TEST(SystemdStatesTest, EveryActiveAndFreezerStateHasItsCode) {
  struct Case {
    const char* active;
    const char* freezer;
    std::uint32_t code;
  };
  const Case cases[] = {
      {"active", "running", 4},    {"active", "freezing", 6},    {"active", "frozen", 7},
      {"active", "thawing", 5},    {"reloading", "running", 4},  {"reloading", "freezing", 6},
      {"reloading", "frozen", 7},  {"reloading", "thawing", 5},  {"active", "", 4},
      {"reloading", "", 4},        {"inactive", "", 1},          {"failed", "", 1},
      {"activating", "", 2},       {"deactivating", "", 3},      {"maintenance", "", 0},
      {"refreshing", "", 0},       {"", "", 0},                  {"Active", "", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SystemdStateCode(c.active, c.freezer), c.code) << c.active << " / " << c.freezer;
}

}  // namespace
