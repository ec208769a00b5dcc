// A tiny real Windows service for the tests. Its command line gives how long
// it stays START_PENDING and STOP_PENDING, in milliseconds:
//   kv_test_service.exe START_MS STOP_MS
// A START_MS below 0 makes a service that fails as it starts: it stops with
// a service-specific exit code.
#include <windows.h>

#include <cstdlib>

namespace {

DWORD startMs = 0, stopMs = 0;
bool failsAtStart = false;
SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopRequested = nullptr;
SERVICE_STATUS status{};

void Report(DWORD state, DWORD waitHint, DWORD exitCode = NO_ERROR) {
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  status.dwWin32ExitCode = exitCode;
  status.dwServiceSpecificExitCode = exitCode == NO_ERROR ? 0 : 1;
  status.dwWaitHint = waitHint;
  ++status.dwCheckPoint;
  SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
  if (control == SERVICE_CONTROL_STOP) {
    Report(SERVICE_STOP_PENDING, stopMs + 1000);
    SetEvent(stopRequested);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, wchar_t** arguments) {
  statusHandle = RegisterServiceCtrlHandlerExW(arguments[0], Handler, nullptr);
  stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Report(SERVICE_START_PENDING, startMs + 1000);
  if (failsAtStart) {
    status.dwCheckPoint = 0;
    return Report(SERVICE_STOPPED, 0, ERROR_SERVICE_SPECIFIC_ERROR);
  }
  Sleep(startMs);
  Report(SERVICE_RUNNING, 0);
  WaitForSingleObject(stopRequested, INFINITE);
  Sleep(stopMs);
  status.dwCheckPoint = 0;
  Report(SERVICE_STOPPED, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const int start = std::atoi(argv[1]);
    failsAtStart = start < 0;
    startMs = failsAtStart ? 0 : static_cast<DWORD>(start);
  }
  if (argc > 2) stopMs = static_cast<DWORD>(std::atoi(argv[2]));
  wchar_t name[] = L"";  // an own-process service may leave its name empty
  SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
