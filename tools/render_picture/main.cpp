// Renders an SVG picture into bitmaps of exact sizes, for the builds that
// must not need an SVG plugin at run time:
//   render_picture PICTURE.svg OUTPUT.png WIDTH HEIGHT
//   render_picture PICTURE.svg OUTPUT.ico SIDE...   (one square picture a side)
// The drawing keeps its proportions and is centred; the rest stays clear.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "icon_file.h"

namespace {

QImage Render(const QString& drawing, const QSize& size) {
  const QImage rendered = QIcon(drawing).pixmap(size).toImage();
  if (rendered.isNull() || size.isEmpty()) return {};
  QImage picture(size, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.drawImage((size.width() - rendered.width()) / 2, (size.height() - rendered.height()) / 2, rendered);
  painter.end();
  return picture;
}

// Each side drawn afresh, so that small sizes stay sharp.
int WriteIcon(const QString& drawing, const QString& output, const QStringList& sides) {
  QList<QImage> pictures;
  for (const QString& side : sides) {
    pictures << Render(drawing, QSize(side.toInt(), side.toInt()));
    if (pictures.back().isNull()) return 1;
  }
  return WriteIconFile(output, pictures) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments().mid(1);
  if (arguments.size() >= 3 && arguments[1].endsWith(".ico")) return WriteIcon(arguments[0], arguments[1], arguments.mid(2));
  if (arguments.size() != 4) return 2;
  const QImage picture = Render(arguments[0], QSize(arguments[2].toInt(), arguments[3].toInt()));
  return !picture.isNull() && picture.save(arguments[1]) ? 0 : 1;
}
