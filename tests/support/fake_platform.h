#pragma once

#include <string>
#include <vector>

#include "app/platform_bundle.h"
#include "support/fake_service_manager.h"
#include "support/recording_notices.h"

// A shell opener that only records what it was asked to open.
class RecordingShell : public platform::ShellOpener {
 public:
  void Open(const std::string& path) override { opened.push_back(path); }
  std::vector<std::string> opened;
};

// The main window's platform, all in memory.
struct FakePlatform {
  FakeServiceManager services;
  RecordingShell shell;
  FakeWaiting waiting{services};
  RecordingNotices notices;

  PlatformBundle Bundle() { return {services, shell, waiting, &notices}; }
};
