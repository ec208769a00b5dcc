// The floor for kestrivane's memory: a minimal Qt 6 tray program with a
// window, a tray icon and a one-second timer, nothing else.
//   minimal_tray                 a plain blue square as the icon
//   minimal_tray PICTURE.svg     that picture as the icon, and the start-up
//                                balloon kestrivane shows, to tell apart
//                                what those two cost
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
  QPixmap square(32, 32);
  square.fill(Qt::blue);
  QSystemTrayIcon icon{argc > 1 ? QIcon(argv[1]) : QIcon(square)};
  icon.show();
  if (argc > 1)
    icon.showMessage("kestrivane", "Manage PostgreSQL database status", QSystemTrayIcon::Information, 10000);
  QTimer timer;
  timer.start(1000);
  return QApplication::exec();
}
