#include "service/service_list.h"

#include <gtest/gtest.h>

#include "support/fake_service_manager.h"

namespace {

namespace scm = platform::scm;
using Call = FakeServiceManager::Call;
using Names = std::vector<std::string>;

TEST(FillServiceListTest, AppendsServiceNamesInTheManagersOrderWithoutClearing) {
  FakeServiceManager manager;
  manager.AddService("postgresql", {1}, "PostgreSQL RDBMS");
  manager.AddService("apache2", {4}, "The Apache HTTP Server");
  Names list{"kept"};
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_EQ(list, (Names{"kept", "postgresql", "apache2", "postgresql", "apache2"}));
  EXPECT_EQ(manager.calls.front(), (Call{"OpenManager", "", scm::kManagerAllAccess, 0, manager.calls.front().opened}));
  EXPECT_EQ(manager.lastEnumerate.type, scm::kTypeWin32);
  EXPECT_EQ(manager.lastEnumerate.state, scm::kStateAll);
  // One buffer of 4097 records of 36 bytes; what fits in it is the backend's
  // business.
  EXPECT_EQ(manager.lastEnumerate.budgetBytes, 4097u * 36u);
  EXPECT_EQ(manager.CountOf("Enumerate"), 2) << "one enumeration a call";
  EXPECT_EQ(manager.OpenHandles(), 0u);
}

TEST(FillServiceListTest, RefusedManagerGivesFalseAndLeavesTheList) {
  FakeServiceManager manager;
  manager.AddService("postgresql", {1});
  manager.refuse = [](const Call& c) { return c.what == "OpenManager" && c.value == scm::kManagerAllAccess; };
  Names list{"kept"};
  EXPECT_FALSE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_EQ(list, Names{"kept"});
  EXPECT_EQ(manager.CountOf("Enumerate"), 0);
}

TEST(FillServiceListTest, NoServiceOrAFailedEnumerationGivesTrueAndAddsNothing) {
  FakeServiceManager empty;
  Names list;
  EXPECT_TRUE(FillServiceList(empty, "", scm::kTypeWin32, scm::kStateAll, list));
  FakeServiceManager failing;
  failing.AddService("postgresql", {1});
  failing.refuse = [](const Call& c) { return c.what == "Enumerate"; };
  EXPECT_TRUE(FillServiceList(failing, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(failing.OpenHandles(), 0u);
}

TEST(FillServiceListTest, MachineNameIsPassedOn) {
  FakeServiceManager manager;
  Names list;
  FillServiceList(manager, "db-host", scm::kTypeWin32, scm::kStateActive, list);
  EXPECT_EQ(manager.calls.front().name, "db-host");
  EXPECT_EQ(manager.lastEnumerate.state, scm::kStateActive);
}

}  // namespace
