// Renders an SVG picture into a bitmap of an exact size, for the builds that
// must not need an SVG plugin at run time:
//   render_picture PICTURE.svg OUTPUT.png|OUTPUT.ico WIDTH HEIGHT
// The drawing keeps its proportions and is centred; the rest stays clear.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 5) return 2;
  const QSize size(QString(argv[3]).toInt(), QString(argv[4]).toInt());
  const QImage drawing = QIcon(argv[1]).pixmap(size).toImage();
  if (drawing.isNull() || size.isEmpty()) return 1;
  QImage picture(size, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.drawImage((size.width() - drawing.width()) / 2, (size.height() - drawing.height()) / 2, drawing);
  painter.end();
  return picture.save(argv[2]) ? 0 : 1;
}
