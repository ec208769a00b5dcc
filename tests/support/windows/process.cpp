/*
 * Starts a program with its output and errors sent to a file, which FirstLine then polls by name.
 * A null `process_` means that the start failed or that Kill has already run, so Kill may be
 * called repeatedly.
 */
#include "support/windows/process.h"

#include <windows.h>

#include <thread>

#include "platform/text/utf16.h"
#include "support/temp_folder.h"

WindowsProcess::WindowsProcess(const std::string& program, const std::string& outputFile) : output_(outputFile) {
  // TRUE makes the file handle inheritable, without which the child could not write to it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE out = CreateFileW(platform::Widen(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it needs a buffer of its own; the quotes
  // hold a path with spaces together.
  std::wstring commandLine = L"\"" + platform::Widen(program) + L"\"";
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    process_ = info.hProcess;
    CloseHandle(info.hThread);
  }
  CloseHandle(out);
}

WindowsProcess::~WindowsProcess() { Kill(); }

void WindowsProcess::Kill() {
  if (!process_) return;
  TerminateProcess(process_, 1);
  // TerminateProcess returns before the process has ended.
  WaitForSingleObject(process_, 5000);
  CloseHandle(process_);
  process_ = nullptr;
}

std::string WindowsProcess::FirstLine(std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = ReadFile(output_);
    // Waiting for a line end avoids returning a half-written line.
    const auto end = text.find_first_of("\r\n");
    if (end != std::string::npos) return text.substr(0, end);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}
