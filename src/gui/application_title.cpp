/*
 * Holds one title for the whole program and works out the default anew while none is set.
 */
#include "gui/application_title.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Application {
namespace {
QString title;
}  // namespace

QString DefaultTitle(const QString& executablePath) {
  // "/opt/MyTool.bin.x" gives "MyTool" here and "Mytool" on return.
  const QString name = QFileInfo(executablePath).fileName().section('.', 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

QString Title() {
  // Tests for null, not empty, so a title set to "" stays in force.
  return title.isNull() ? DefaultTitle(QCoreApplication::applicationFilePath()) : title;
}

void SetTitle(const QString& newTitle) { title = newTitle; }

}  // namespace Application
