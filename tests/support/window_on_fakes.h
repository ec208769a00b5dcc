#pragma once

#include <memory>

#include "app/frm_main.h"
#include "settings/settings.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

// A main window on the in-memory platform, with its program folder (and so
// no settings file) and its placement file in a temporary folder.
struct WindowOnFakes {
  FakePlatform fake;
  TempFolder folder;
  std::unique_ptr<T_frm_main> window;

  WindowOnFakes() {
    ProgramDir = folder.Path().string() + "/";
    window = std::make_unique<T_frm_main>(fake.Bundle(), QString::fromStdString(folder.File("placement.ini")));
  }
};
