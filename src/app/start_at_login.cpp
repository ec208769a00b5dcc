#include "app/start_at_login.h"

#include "app/application.h"
#include "platform/desktop/autostart.h"
#include "platform/files/executable_folder.h"
#include "settings/settings.h"

StartAtLoginSwitch::StartAtLoginSwitch(QMenu* menu) : QAction("Start at login", menu) {
  setObjectName("_a_startAtLogin");
  setCheckable(true);
  connect(menu, &QMenu::aboutToShow, this, &StartAtLoginSwitch::ShowTruth);
  connect(this, &QAction::triggered, this, &StartAtLoginSwitch::Switch);
}

void StartAtLoginSwitch::ShowTruth() { setChecked(platform::StartsAtLogin(APPLICATION_TITLE)); }

void StartAtLoginSwitch::Switch(bool on) {
  Application::HandleEvent([on] { platform::SetStartAtLogin({APPLICATION_TITLE, platform::ExecutablePath()}, on); });
  ShowTruth();
}
