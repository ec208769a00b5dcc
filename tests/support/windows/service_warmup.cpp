// Checks, before the tests, that Wine's service manager starts services: a
// new prefix's first wineserver lets every start time out. It starts a
// throwaway test service, trying for a while, and says what it found.
#include <windows.h>

#include <cstdio>

#include "support/windows/test_services.h"

int main() {
  InstalledTestService warmup("kv-warmup", "Kestrivane warm-up service", 0, 0);
  if (!warmup.Installed()) return 1;
  const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  const SC_HANDLE service = OpenServiceW(manager, L"kv-warmup", SERVICE_ALL_ACCESS);
  bool started = false;
  for (int attempt = 0; attempt < 10 && !started; ++attempt) {
    started = StartServiceW(service, 0, nullptr) != 0;
    if (!started) Sleep(1000);
  }
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
  std::printf(started ? "Wine's service manager is warm\n" : "Wine's service manager starts no service\n");
  return started ? 0 : 1;
}
