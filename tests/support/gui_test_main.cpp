// GUI tests run on Qt's offscreen platform unless told otherwise, with the
// application set up as the program sets it up.
#include <QApplication>
#include <gtest/gtest.h>

#include "app/application.h"
#include "settings/settings.h"
#include "support/settings_fixture.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const FreshUser user;  // no test reads or writes the real user's settings
  QApplication application(argc, argv);
  Application::Initialize();
  Application::SetTitle(APPLICATION_TITLE);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
