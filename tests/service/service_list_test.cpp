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
  EXPECT_EQ(manager.lastEnumerate.budgetBytes, SERVICE_BUFFER_BYTES);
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

TEST(FillServiceListTest, OnlyTheFirstBatchWhenTheBufferIsTooSmall) {
  FakeServiceManager manager;
  // Each record takes 36 bytes and its two names 2 bytes a character with
  // the terminators: 36 + 2 * 16 + 2 * 16 = 100 bytes for these.
  Names all;
  for (int i = 0; i < 2000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "service-%07d", i);  // 15 characters
    manager.AddService(name, {1});
    all.push_back(name);
  }
  Names list;
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  const std::size_t fit = SERVICE_BUFFER_BYTES / 100;
  ASSERT_EQ(list.size(), fit);
  EXPECT_EQ(list, Names(all.begin(), all.begin() + static_cast<long>(fit)));
}

TEST(FillServiceListTest, MachineNameIsPassedOn) {
  FakeServiceManager manager;
  Names list;
  FillServiceList(manager, "db-host", scm::kTypeWin32, scm::kStateActive, list);
  EXPECT_EQ(manager.calls.front().name, "db-host");
  EXPECT_EQ(manager.lastEnumerate.state, scm::kStateActive);
}

}  // namespace
