#include "app/program.h"

#include <QApplication>
#include <iostream>

#include "app/application.h"
#include "app/busy_waiting.h"
#include "app/frm_main.h"
#include "app/help_text.h"
#include "gui/message_box.h"
#include "platform/instance_guard.h"
#include "platform/system.h"
#include "settings/settings.h"

void RefuseSecondStart() { ShowMessageBox(REFUSAL_TEXT, "kestrivane Warning", BoxIconError); }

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

void StartUp(const PlatformBundle& platform) {
  if (platform::TakeInstanceGuard(APPLICATION_TITLE) == platform::InstanceGuard::HeldByAnother) {
    RefuseSecondStart();  // and nothing else is set up
    return;
  }
  Application::Initialize();
  Application::SetTitle(APPLICATION_TITLE);
  Application::SetMainForm(std::make_unique<T_frm_main>(platform));
  Application::Run();
}

}  // namespace

int RunProgram(int argc, char** argv) {
  if (IsHelpRequest(argc, argv)) {
    std::cout << HelpText();
    return 0;
  }
  QApplication application(argc, argv);
  const auto services = platform::MakeSystemServiceManager();
  const auto shell = platform::MakeSystemShellOpener();
  BusyWaiting waiting;
  RunUnderTopLevelHandler([&] { StartUp({*services, *shell, waiting}); });
  Application::DestroyForms();
  return 0;
}
