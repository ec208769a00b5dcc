// The floor for kestrivane's memory: a minimal Qt 6 tray program with a
// window, a tray icon and a one-second timer, nothing else.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QWidget window;
  QPixmap picture(32, 32);
  picture.fill(Qt::blue);
  QSystemTrayIcon icon{QIcon(picture)};
  icon.show();
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1000);
  return QApplication::exec();
}
