// The service list against the sandboxed systemd: what its unit folders,
// its loaded units and Debian's PostgreSQL cluster folders offer.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/systemd/service_manager_linux.h"
#include "service/service_list.h"
#include "service/service_state.h"
#include "support/systemd_sandbox.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace scm = platform::scm;
using Names = std::vector<std::string>;

// Exactly once, so a name listed twice fails both Has and Lacks; neither is the negation of the
// other.
bool Has(const Names& names, const std::string& name) { return std::count(names.begin(), names.end(), name) == 1; }
bool Lacks(const Names& names, const std::string& name) { return std::count(names.begin(), names.end(), name) == 0; }

// SetUp lays out masked, aliased, enabled and cluster units before it reloads systemd, and the
// tests compare the names that List returns with that layout. Whatever is written into the
// sandbox's unit folders outlives the test object, so it is recorded in made and taken away in
// TearDown.
class UnitListTest : public testing::Test {
 protected:
  SystemdSandbox sandbox;
  TempFolder clusters;  // stands for /etc/postgresql
  // Built from the sandbox and the cluster folder, so it must be declared after both.
  platform::SystemdServiceManager manager{{sandbox.ManagerRoot(), clusters.Path().string()}};
  // In order of creation. TearDown walks it backwards, so links go before the folder that holds
  // them.
  std::vector<fs::path> made;

  void SetUp() override {
    if (!sandbox.Ready()) GTEST_SKIP() << "systemd sandbox: " << sandbox.Reason();
    sandbox.Reset({"kv-sleeper.service"});
    const fs::path units = sandbox.UnitsFolder();
    // Masked in /etc/systemd/system over a real file in /run/systemd/system.
    const fs::path runtime = sandbox.ManagerRoot() + "/run/systemd/system";
    fs::create_directories(runtime);
    Write(runtime / "kv-masked.service", "[Service]\nExecStart=/bin/sleep infinity\n");
    Link("/dev/null", units / "kv-masked.service");
    Link("kv-sleeper.service", units / "kv-alias.service");
    fs::create_directories(units / "multi-user.target.wants");
    made.push_back(units / "multi-user.target.wants");
    Link("../kv-template@.service", units / "multi-user.target.wants" / "kv-template@enabled.service");
    // Debian's template for the clusters, and one cluster masked.
    Write(units / "postgresql@.service", "[Service]\nExecStart=/bin/sleep infinity\n");
    // The folder 15/hidden below has a configuration file, so this mask alone must keep the
    // cluster off the list.
    Link("/dev/null", units / "postgresql@15-hidden.service");
    for (const char* cluster : {"15/main", "15/hidden", "latest/main", "15/bad name"})
      Write(clusters.Path() / cluster / "postgresql.conf", "port = 5432\n");
    // A cluster folder without postgresql.conf, which must not be listed.
    fs::create_directories(clusters.Path() / "15/unconfigured");
    fs::create_directories(clusters.Path() / "16/moved");
    // A dangling link: a check that follows it would find no file, yet this cluster must be
    // listed.
    fs::create_symlink("/nonexistent/postgresql.conf", clusters.Path() / "16/moved/postgresql.conf");
    ASSERT_TRUE(sandbox.Reload());
  }

  // Runs after a skipped SetUp too, hence the second Ready check. Units that tests start are reset
  // while their files still exist; then the files go, and the last reload makes systemd forget
  // them.
  void TearDown() override {
    if (!sandbox.Ready()) return;
    sandbox.Reset({"kv-sleeper.service", "postgresql@15-main.service", "kv-wants-missing.service"});
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove_all(*it);
    sandbox.Reload();
  }

  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    WriteFile(file.string(), text);
    made.push_back(file);
  }
  // The target is stored as given, so a relative one counts from the link's own folder. An
  // existing link of that name makes create_symlink throw.
  void Link(const std::string& target, const fs::path& link) {
    fs::create_symlink(target, link);
    made.push_back(link);
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a failed fill
  // still fails the test.
  Names List(std::uint32_t state = scm::kStateAll) {
    Names names;
    EXPECT_TRUE(FillServiceList(manager, "", scm::kTypeWin32, state, names));
    return names;
  }
};

TEST_F(UnitListTest, AliasesAndMaskedUnitsAreLeftOutLoadedOrNot) {
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-sleeper.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-sleeper.service", "active"));
  // The first pass lists before this test has asked for either unit's state; the queries at its
  // end load them, so the second pass lists them as loaded units.
  for (int loaded = 0; loaded < 2; ++loaded) {
    const Names all = List(), inactive = List(scm::kStateInactive);
    EXPECT_TRUE(Has(all, "kv-sleeper")) << "loaded: " << loaded;
    EXPECT_TRUE(Lacks(all, "kv-alias")) << "loaded: " << loaded;
    EXPECT_TRUE(Lacks(inactive, "kv-alias")) << "loaded: " << loaded;
    EXPECT_TRUE(Lacks(all, "kv-masked")) << "loaded: " << loaded;
    // Reading the states loads both units into systemd.
    EXPECT_EQ(sandbox.ActiveState("kv-masked.service"), "inactive");
    // The alias resolves to kv-sleeper, which was started above, so it reads as active.
    EXPECT_EQ(sandbox.ActiveState("kv-alias.service"), "active");
  }
}

// A unit that a running one wants stays loaded, by name, with no file.
TEST_F(UnitListTest, AUnitLoadedWithoutAFileIsLeftOut) {
  Write(fs::path(sandbox.UnitsFolder()) / "kv-wants-missing.service",
        "[Unit]\nWants=kv-missing.service\n\n[Service]\nExecStart=/bin/sleep infinity\n");
  ASSERT_TRUE(sandbox.Reload());
  ASSERT_TRUE(sandbox.Call("StartUnit", "kv-wants-missing.service"));
  ASSERT_TRUE(sandbox.WaitForState("kv-wants-missing.service", "active"));
  // Without this the test could pass just because systemd had dropped the unit.
  ASSERT_TRUE(sandbox.IsLoaded("kv-missing.service")) << "the unit without a file must be loaded";
  const Names all = List();
  EXPECT_TRUE(Has(all, "kv-wants-missing"));
  EXPECT_TRUE(Lacks(all, "kv-missing"));
  EXPECT_TRUE(Lacks(List(scm::kStateInactive), "kv-missing"));
}

TEST_F(UnitListTest, AnEnabledInstanceIsListedAndItsTemplateIsNot) {
  ASSERT_FALSE(sandbox.IsLoaded("kv-template@enabled.service")) << "the instance must be known only by its link";
  const Names inactive = List(scm::kStateInactive);
  EXPECT_TRUE(Has(inactive, "kv-template@enabled"));
  EXPECT_TRUE(Lacks(inactive, "kv-template@"));
  // Asked after the lists, because reading a state can load the unit and the lists must see it
  // known by its link alone.
  EXPECT_EQ(GetServiceState(manager, "kv-template@enabled"), SERVICE_STOPPED) << "a listed name can be watched";
}

TEST_F(UnitListTest, DebiansClustersAreListedAsInstancesOfTheirTemplate) {
  // While the instance is not loaded, its name can come only from the cluster folder.
  ASSERT_FALSE(sandbox.IsLoaded("postgresql@15-main.service"));
  const Names all = List();
  EXPECT_TRUE(Has(all, "postgresql@15-main"));
  EXPECT_TRUE(Has(all, "postgresql@16-moved")) << "pg_lsclusters lists a dangling postgresql.conf too";
  for (const char* left : {"postgresql@15-unconfigured", "postgresql@15-hidden", "postgresql@latest-main",
                           "postgresql@15-bad name", "postgresql@"})
    EXPECT_TRUE(Lacks(all, left)) << left;
  EXPECT_TRUE(Has(List(scm::kStateInactive), "postgresql@15-main"));

  ASSERT_TRUE(sandbox.Call("StartUnit", "postgresql@15-main.service"));
  ASSERT_TRUE(sandbox.WaitForState("postgresql@15-main.service", "active"));
  // Both the cluster folder and the loaded unit now offer this name, and Has fails if it is listed
  // twice.
  EXPECT_TRUE(Has(List(scm::kStateActive), "postgresql@15-main")) << "listed once, now as active";
  EXPECT_TRUE(Has(List(), "postgresql@15-main"));
}

TEST_F(UnitListTest, NoClusterIsListedWithoutDebiansTemplate) {
  // The path stays in made; remove_all in TearDown accepts a file that is already gone.
  fs::remove(fs::path(sandbox.UnitsFolder()) / "postgresql@.service");
  ASSERT_TRUE(sandbox.Reload());
  EXPECT_TRUE(Lacks(List(), "postgresql@15-main"));
}

TEST_F(UnitListTest, TheWatchedServiceIsOfferedWhenItOpensWhereverItIsListed) {
  struct Case {
    const char* watched;
    bool offered;
  } cases[] = {
      {"kv-template@watched", true},  // an instance no folder names and systemd has not loaded
      {"kv-alias", true},             // the user's own spelling of a watched unit
      {"kv-sleeper.service", true},
      {"KV-SLEEPER", true},  // another unit than kv-sleeper to systemd: offered as stored
      {"kv-missing", false},
      {"kv-masked", true},  // masked since it was chosen: still the user's choice
      {"N/A", false},
  };
  // Each case starts from a fresh list, so a name offered in one case cannot satisfy the next.
  for (const auto& c : cases) {
    Names names = List();
    const bool listedBefore = !Lacks(names, c.watched);
    OfferWatchedService(manager, c.watched, false, names);
    // A name expected to be offered must be absent beforehand, or finding it later would prove
    // nothing. For kv-sleeper.service the list holds just kv-sleeper, so listedBefore is false and
    // the full spelling must then appear once.
    EXPECT_FALSE(listedBefore && c.offered) << c.watched;
    EXPECT_EQ(Has(names, c.watched), c.offered) << c.watched;
  }
  // Names that were refused must leave no handle open either.
  EXPECT_EQ(manager.OpenHandles(), 0u);
}

}  // namespace
