#include "app/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

#include "app/message_box.h"
#include "settings/settings.h"

namespace Application {
namespace {
QString title;
std::unique_ptr<QWidget> mainForm;
}  // namespace

QString DefaultTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName().section('.', 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

QString Title() {
  return title.isNull() ? DefaultTitle(QCoreApplication::applicationFilePath()) : title;
}

void SetTitle(const QString& newTitle) { title = newTitle; }

void Initialize() {
  QApplication::setQuitOnLastWindowClosed(false);
  // The windows are laid out for these fonts at 96 dpi; where they are
  // missing, metric-compatible ones keep the texts inside their controls.
  for (const char* family : {"MS Sans Serif", "Tahoma"})
    QFont::insertSubstitutions(family, {"Liberation Sans", "Arial", "DejaVu Sans"});
  // Where per-user files such as the window placement live.
  QCoreApplication::setApplicationName(APPLICATION_TITLE);
}

void SetMainForm(std::unique_ptr<QWidget> form) { mainForm = std::move(form); }

QWidget* MainForm() { return mainForm.get(); }

void DestroyForms() { mainForm.reset(); }

void Run() { QApplication::exec(); }

void Terminate() { QCoreApplication::exit(0); }

QString GeneralReportText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void ShowException(const Exception& error) {
  ShowMessageBox(GeneralReportText(QString::fromStdString(error.Message())), Title(), BoxIconError);
}

}  // namespace Application
