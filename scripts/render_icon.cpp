// Renders an SVG picture into a Windows icon of one size:
//   render_icon PICTURE.svg ICON.ico SIZE
// It made resources/windows/kestrivane.ico from the blue cylinder.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 4) return 2;
  const int size = QString(argv[3]).toInt();
  const QImage picture = QIcon(argv[1]).pixmap(size, size).toImage();
  return !picture.isNull() && picture.save(argv[2], "ICO") ? 0 : 1;
}
