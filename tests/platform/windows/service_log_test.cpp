/*
 * Checks the two sources that OpenServiceLog gives for a service: what the Service Control Manager
 * says of its exit, and the newest log in the data folder named by its command line. One test
 * starts a failing service and opens the sources once it has stopped. The other asks for a service
 * that is not installed and expects each source to explain itself in a line of text.
 */
#include "platform/log/service_log.h"

#include <windows.h>

#include <fstream>
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "support/windows/test_services.h"

namespace {

namespace fs = std::filesystem;

// Under Wine's Service Control Manager: a service whose command line names
// a data folder with a space in it, and that fails as it starts.
TEST(ServiceLogTest, ShowsTheExitCodesAndTheNewestLogOfTheDataFolder) {
  TempFolder folder;
  const fs::path data = folder.Path() / "Pg Data";
  fs::create_directories(data / "log");
  std::ofstream(data / "log" / "postgresql-2026-12-25_000000.log") << "LOG:  starting\nFATAL:  could not bind\n";
  // The path is quoted because "Pg Data" holds a space; without quotes the value of -D would end
  // at "Pg".
  InstalledTestService service("kv-log-fails", "Kestrivane log test service", -1, 0,
                               "-D \"" + data.string() + "\"");
  ASSERT_TRUE(service.Installed());
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  const SC_HANDLE handle = OpenServiceW(manager, L"kv-log-fails", SERVICE_START | SERVICE_QUERY_STATUS);
  ASSERT_TRUE(handle && StartServiceW(handle, 0, nullptr));
  SERVICE_STATUS status{};
  // Polls every 50 ms, at most 200 times, so for about ten seconds. The query comes before the
  // test of the state, so that status is filled when it is read; a failed query ends the loop too.
  for (int i = 0; i < 200 && QueryServiceStatus(handle, &status) && status.dwCurrentState != SERVICE_STOPPED; ++i)
    Sleep(50);
  CloseServiceHandle(handle);
  CloseServiceHandle(manager);

  const auto sources = platform::OpenServiceLog("kv-log-fails");
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0]->Title(), "Service Control Manager");
  const auto exit = sources[0]->Recent(100);
  ASSERT_EQ(exit.size(), 1u);
  // 1066 is the Windows code that says the service reported a code of its own, here the 1 at the
  // end. What stands between the brackets is not compared.
  EXPECT_TRUE(exit[0].starts_with("kv-log-fails is stopped; exit code 1066 (")) << exit[0];
  EXPECT_TRUE(exit[0].ends_with("), the service's own code 1")) << exit[0];
  // Recent has already given the exit line, and the service has not changed since.
  EXPECT_TRUE(sources[0]->Fresh().empty());
  EXPECT_EQ(sources[1]->Title(), "postgresql-2026-12-25_000000.log");
  EXPECT_EQ(sources[1]->Recent(100), (std::vector<std::string>{"LOG:  starting", "FATAL:  could not bind"}));
}

TEST(ServiceLogTest, SaysSoOfAServiceThatIsNotThere) {
  const auto sources = platform::OpenServiceLog("kv-no-such-service");
  ASSERT_EQ(sources.size(), 2u);
  const auto exit = sources[0]->Recent(100);
  ASSERT_EQ(exit.size(), 1u);
  EXPECT_TRUE(exit[0].starts_with("-- The Service Control Manager cannot tell how kv-no-such-service is")) << exit[0];
  EXPECT_EQ(sources[1]->Recent(100),
            std::vector<std::string>{"-- The command line of kv-no-such-service cannot be read --"});
}

}  // namespace
