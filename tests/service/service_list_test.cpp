/*
 * Checks how the list of services is filled, completed with the watched service and put in order.
 * A fake manager stands behind the first two steps; it records its calls and refuses those that a
 * test picks. The functions change the caller's list in place, so several tests begin with an
 * entry to see that it survives.
 */
#include "service/service_list.h"

#include <gtest/gtest.h>

#include "support/fake_service_manager.h"

namespace {

namespace scm = platform::scm;
using Call = FakeServiceManager::Call;
using Names = std::vector<std::string>;

// Filling the same list twice shows that nothing is cleared or merged: the two services appear
// twice after "kept", in the order in which they were added and not sorted.
TEST(FillServiceListTest, AppendsServiceNamesInTheManagersOrderWithoutClearing) {
  FakeServiceManager manager;
  manager.AddService("postgresql", {1}, "PostgreSQL RDBMS");
  manager.AddService("apache2", {4}, "The Apache HTTP Server");
  Names list{"kept"};
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list));
  EXPECT_EQ(list, (Names{"kept", "postgresql", "apache2", "postgresql", "apache2"}));
  // The last field is taken from the recorded call itself, so the comparison bears only on the
  // others, above all the name and the access asked for.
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
  // A refused open ends the call before the enumeration, so there is nothing that could have
  // changed the list.
  EXPECT_EQ(manager.CountOf("Enumerate"), 0);
}

// True means only that the manager opened. A failed enumeration therefore looks like a machine
// without services, and false is left for the refused open.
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
  // The first recorded call is the open, which has to carry the machine name. The state filter
  // must reach the enumeration as given, here active services only.
  FillServiceList(manager, "db-host", scm::kTypeWin32, scm::kStateActive, list);
  EXPECT_EQ(manager.calls.front().name, "db-host");
  EXPECT_EQ(manager.lastEnumerate.state, scm::kStateActive);
}

// Where names ignore letter case, an entry spelt otherwise is the watched
// service; where they do not, the stored spelling is offered beside it,
// whether or not it opens. A name listed as it is, or that opens nothing
// and matches no entry, is never added.
TEST(OfferWatchedServiceTest, LetterCaseCountsWhereTheManagerTellsCasesApart) {
  struct Case {
    const char* watched;
    bool ignoreCase;
    Names expected;
  } cases[] = {
      {"postgresql", true, {"postgresql"}},
      {"postgresql", false, {"postgresql"}},
      {"PostgreSQL", true, {"postgresql"}},
      {"PostgreSQL", false, {"postgresql", "PostgreSQL"}},
      {"unlisted", true, {"postgresql", "unlisted"}},  // it opens
      {"unlisted", false, {"postgresql", "unlisted"}},
      {"missing", false, {"postgresql"}},
  };
  for (const auto& c : cases) {
    FakeServiceManager manager;
    manager.AddService("postgresql", {1});
    // Known to the manager but absent from the list, so it can be opened though no entry shows it.
    // "missing" is in neither and is therefore not added.
    manager.AddService("unlisted", {1});
    Names list{"postgresql"};
    OfferWatchedService(manager, c.watched, c.ignoreCase, list);
    EXPECT_EQ(list, c.expected) << c.watched << (c.ignoreCase ? " ignoring case" : " with case");
    // Trying whether a name opens must leave no handle behind, in the rows that add nothing as
    // well.
    EXPECT_EQ(manager.OpenHandles(), 0u);
  }
}

// Clusters keep their order and are not sorted by version: 16-main stays before 15-main because it
// came first. A cluster's name has to begin with "postgresql@" and go on after it, so
// "xpostgresql@1", "postgresql-common" and the bare "postgresql@" stay among the rest.
TEST(PostgresFirstTest, ClustersThenTheUmbrellaUnitThenTheRestInTheirOrder) {
  Names names{"apache2", "postgresql", "cron", "postgresql@16-main", "postgresql-common", "postgresql@",
              "postgresql@15-main", "xpostgresql@1"};
  PutPostgresFirst(names);
  EXPECT_EQ(names, (Names{"postgresql@16-main", "postgresql@15-main", "postgresql", "apache2", "cron",
                          "postgresql-common", "postgresql@", "xpostgresql@1"}));
  EXPECT_EQ(PostgresRoleOf("postgresql@15-main"), PostgresRole::kCluster);
  EXPECT_EQ(PostgresRoleOf("postgresql"), PostgresRole::kUmbrella);
  EXPECT_EQ(PostgresRoleOf("PostgreSQL"), PostgresRole::kNone) << "systemd tells letter cases apart";
  EXPECT_EQ(PostgresRoleOf("postgresql@"), PostgresRole::kNone) << "the template itself is not watched";
}

}  // namespace
