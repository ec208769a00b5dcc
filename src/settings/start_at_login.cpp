/*
 * Keys the login entry by the application title, and hands over the running executable's path when
 * changing it.
 */
#include "settings/start_at_login.h"

#include "platform/desktop/autostart.h"
#include "platform/files/executable_folder.h"
#include "settings/settings.h"

bool ProgramStartsAtLogin() { return platform::StartsAtLogin(APPLICATION_TITLE); }

void SetProgramStartsAtLogin(bool on) {
  platform::SetStartAtLogin({APPLICATION_TITLE, platform::ExecutablePath()}, on);
}
