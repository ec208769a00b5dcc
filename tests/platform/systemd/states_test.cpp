#include "platform/systemd/states.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::SystemdStateCode;

// Every ActiveState systemd documents, and for the three in which a unit
// runs, every FreezerState; the freezer is not read for the others.
TEST(SystemdStatesTest, EveryActiveAndFreezerStateHasItsCode) {
  struct Case {
    const char* active;
    const char* freezer;
    std::uint32_t code;
  };
  std::vector<Case> cases = {
      {"inactive", "", 1},    {"failed", "", 1},       {"maintenance", "", 1}, {"activating", "", 2},
      {"deactivating", "", 3}, {"", "", 0},           {"Active", "", 0},      {"unknown", "", 0},
  };
  for (const char* running : {"active", "reloading", "refreshing"}) {
    const Case freezers[] = {{running, "", 4},       {running, "running", 4},          {running, "freezing", 6},
                             {running, "frozen", 7}, {running, "freezing-by-parent", 6}, {running, "frozen-by-parent", 7},
                             {running, "thawing", 5}};
    cases.insert(cases.end(), std::begin(freezers), std::end(freezers));
  }
  for (const auto& c : cases)
    EXPECT_EQ(SystemdStateCode(c.active, c.freezer), c.code) << c.active << " / " << c.freezer;
}

}  // namespace
