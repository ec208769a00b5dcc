/*
 * Checks GetServiceState against a fake service manager that records each call and hands out
 * scripted states. A lookup connects, opens the service, queries it once and closes both handles;
 * a failure to connect, open or query, or an unknown state code, must come back as STATE_ERROR.
 * The fixture's TearDown then checks the handle balance, so the failure paths are tested for leaks
 * too.
 */
#include "service/service_state.h"

#include <gtest/gtest.h>

#include "support/fake_service_manager.h"

namespace {

namespace scm = platform::scm;
using Call = FakeServiceManager::Call;

class GetServiceStateTest : public testing::Test {
 protected:
  FakeServiceManager manager;
  void TearDown() override {
    EXPECT_EQ(manager.OpenHandles(), 0u) << "a handle was left open";
    EXPECT_EQ(manager.badCloses, 0);
  }
};

TEST_F(GetServiceStateTest, EachReportedStateComesBackUnchanged) {
  for (std::uint32_t state = 1; state <= 7; ++state) {
    manager.AddService("svc" + std::to_string(state), {state});
    EXPECT_EQ(GetServiceState(manager, "svc" + std::to_string(state)), state);
  }
}

TEST_F(GetServiceStateTest, CallsInOrderWithTheirAccessAndClosesServiceFirst) {
  manager.AddService("postgresql", {SERVICE_RUNNING});
  EXPECT_EQ(GetServiceState(manager, "postgresql"), SERVICE_RUNNING);
  const auto& c = manager.calls;
  ASSERT_EQ(c.size(), 5u);
  // The handles are read from the recording, so the lines below can show that each call used what
  // an earlier one opened without knowing the fake's numbering.
  const auto managerHandle = c[0].opened, serviceHandle = c[1].opened;
  EXPECT_EQ(c[0], (Call{"OpenManager", "", scm::kManagerConnect, 0, managerHandle}));
  EXPECT_EQ(c[1], (Call{"OpenService", "postgresql", scm::kServiceQueryStatus, managerHandle, serviceHandle}));
  EXPECT_EQ(c[2], (Call{"QueryStatus", "postgresql", 0, serviceHandle}));
  EXPECT_EQ(c[3], (Call{"Close", "postgresql", 0, serviceHandle}));
  EXPECT_EQ(c[4], (Call{"Close", "", 0, managerHandle}));
}

TEST_F(GetServiceStateTest, UnknownOrEmptyNameGivesError) {
  manager.AddService("postgresql", {SERVICE_RUNNING});
  // A prefix of a known name must not match it.
  EXPECT_EQ(GetServiceState(manager, "postgres"), STATE_ERROR);
  EXPECT_EQ(GetServiceState(manager, ""), STATE_ERROR);
}

TEST_F(GetServiceStateTest, RefusedConnectionGivesErrorWithoutOpeningTheService) {
  manager.AddService("postgresql", {SERVICE_RUNNING});
  manager.refuse = [](const Call& c) { return c.what == "OpenManager"; };
  EXPECT_EQ(GetServiceState(manager, "postgresql"), STATE_ERROR);
  EXPECT_EQ(manager.CountOf("OpenService"), 0);
  EXPECT_EQ(manager.CountOf("Close"), 0);
}

TEST_F(GetServiceStateTest, RefusedServiceOrQueryGivesError) {
  manager.AddService("postgresql", {SERVICE_RUNNING});
  for (const char* refused : {"OpenService", "QueryStatus"}) {
    manager.refuse = [&](const Call& c) { return c.what == refused; };
    EXPECT_EQ(GetServiceState(manager, "postgresql"), STATE_ERROR) << refused;
  }
  // Replaces the last lambda, whose captured reference to the loop variable is dead by now; from
  // here the failure comes from the scripted read alone.
  manager.refuse = [](const Call&) { return false; };
  manager.Script("postgresql", {FakeServiceManager::kQueryFails});
  EXPECT_EQ(GetServiceState(manager, "postgresql"), STATE_ERROR);
}

TEST_F(GetServiceStateTest, CodesOutsideTheKnownStatesGiveError) {
  // 9 lies outside the 1 to 7 that pass unchanged.
  manager.AddService("odd", {9});
  EXPECT_EQ(GetServiceState(manager, "odd"), STATE_ERROR);
}

TEST_F(GetServiceStateTest, NothingIsHeldBetweenCalls) {
  EXPECT_EQ(GetServiceState(manager, "late"), STATE_ERROR);
  manager.AddService("late", {SERVICE_STOPPED});
  EXPECT_EQ(GetServiceState(manager, "late"), SERVICE_STOPPED);
  manager.RemoveService("late");
  // The SERVICE_STOPPED answer of the call before must not be reused.
  EXPECT_EQ(GetServiceState(manager, "late"), STATE_ERROR);
}

}  // namespace
