/*
 * A checkable action whose tick is reread from the login entry when the menu opens and after each
 * switch, so a failed change does not leave Qt's own toggle showing.
 */
#include "app/start_at_login.h"

#include "app/application.h"
#include "settings/start_at_login.h"

StartAtLoginSwitch::StartAtLoginSwitch(QMenu* menu) : QAction("Start at login", menu) {
  setObjectName("_a_startAtLogin");
  setCheckable(true);
  connect(menu, &QMenu::aboutToShow, this, &StartAtLoginSwitch::ShowTruth);
  connect(this, &QAction::triggered, this, &StartAtLoginSwitch::Switch);
}

// setChecked emits toggled but not triggered, so refreshing the tick does not run Switch.
void StartAtLoginSwitch::ShowTruth() { setChecked(ProgramStartsAtLogin()); }

void StartAtLoginSwitch::Switch(bool on) {
  Application::HandleEvent([on] { SetProgramStartsAtLogin(on); });
  ShowTruth();
}
