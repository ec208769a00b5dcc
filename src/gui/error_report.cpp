/*
 * Turns a caught Exception into a message box under the application's title.
 */
#include "gui/error_report.h"

#include "gui/application_title.h"
#include "gui/message_box.h"

namespace Application {

QString GeneralReportText(const QString& message) {
  // The empty test guards back(). "Disk full" gains a stop; "Failed!" does not, as '!' (0x21) is
  // below '.' (0x2E).
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void ShowException(const Exception& error) {
  ShowMessageBox(GeneralReportText(QString::fromStdString(error.Message())), Title(), BoxIconError);
}

}  // namespace Application
