#include "app/program.h"

#include <QApplication>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/busy_waiting.h"
#include "app/end_signal_watcher.h"
#include "app/frm_main.h"
#include "gui/message_box.h"
#include "platform/desktop/desktop_ways.h"
#include "platform/session/instance_guard.h"
#include "platform/system.h"
#include "settings/settings.h"

QString RefusalText() {
  return "Application is allready active.\r" + QString::fromStdString(platform::ThisDesktop().findRunningCopy);
}

void RefuseSecondStart() { ShowMessageBox(RefusalText(), "kestrivane Warning", BoxIconError); }

QString TopLevelReportText(const Exception& error) {
  return "Error in kestrivane program !\r\rObject : " + QString::fromStdString(error.ClassName()) +
         "\rMessage : " + QString::fromStdString(error.Message());
}

void RunUnderTopLevelHandler(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const Exception& error) {
    ShowMessageBox(TopLevelReportText(error), Application::Title(), BoxIconError | BoxAbortRetryIgnore);
  }
}

namespace {

// The system's own backends. Made only once this copy holds the guard, so
// that a refused copy talks to no service manager.
struct SystemPlatform {
  std::unique_ptr<platform::ServiceManager> services = platform::MakeSystemServiceManager();
  std::unique_ptr<platform::ShellOpener> shell = platform::MakeSystemShellOpener();
  BusyWaiting waiting;

  PlatformBundle Bundle() { return {*services, *shell, waiting}; }
};

// `system` receives the backends, which the caller keeps until the forms,
// which use them, are gone.
void StartUp(std::optional<SystemPlatform>& system) {
  if (platform::MustRefuseStart(platform::TakeInstanceGuard(APPLICATION_TITLE))) {
    RefuseSecondStart();  // and nothing else is set up
    return;
  }
  system.emplace();
  const EndSignalWatcher endSignals;
  Application::Initialize();
  Application::SetTitle(APPLICATION_TITLE);
  Application::SetMainForm(std::make_unique<T_frm_main>(system->Bundle()));
  Application::Run();
}

}  // namespace

int RunProgram(int argc, char** argv) {
  QApplication application(argc, argv);
  std::optional<SystemPlatform> system;
  RunUnderTopLevelHandler([&] { StartUp(system); });
  Application::DestroyForms();
  return 0;
}
