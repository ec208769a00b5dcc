#include "icon_file.h"

#include <QBuffer>
#include <QDataStream>
#include <QSaveFile>

namespace {

// The picture as an icon bitmap: a BITMAPINFOHEADER of twice the height
// (colours and mask), the colours as BGRA from the bottom row up, then the
// mask, one bit a pixel, set where the picture is clear.
QByteArray Bitmap(const QImage& picture) {
  const int side = picture.width();
  const int maskRow = (side + 31) / 32 * 4;
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint32(40) << qint32(side) << qint32(2 * side) << quint16(1) << quint16(32) << quint32(0)
      << quint32(side * side * 4 + maskRow * side) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
  for (int y = side - 1; y >= 0; --y)
    for (int x = 0; x < side; ++x) {
      const QRgb pixel = picture.pixel(x, y);
      out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel)) << quint8(qAlpha(pixel));
    }
  for (int y = side - 1; y >= 0; --y) {
    QByteArray row(maskRow, '\0');
    for (int x = 0; x < side; ++x)
      if (qAlpha(picture.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    out.writeRawData(row.constData(), row.size());
  }
  return bytes;
}

QByteArray Png(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return picture.save(&buffer, "PNG") ? bytes : QByteArray();
}

}  // namespace

bool WriteIconFile(const QString& path, const QList<QImage>& pictures) {
  QList<QByteArray> images;
  for (const QImage& picture : pictures) {
    if (picture.width() != picture.height() || picture.width() < 1 || picture.width() > 256) return false;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    images << (picture.width() == 256 ? Png(argb) : Bitmap(argb));
    if (images.back().isEmpty()) return false;
  }
  QByteArray file;
  QDataStream out(&file, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint16(0) << quint16(1) << quint16(images.size());  // reserved, type icon, count
  quint32 offset = 6 + 16 * images.size();
  for (int i = 0; i < images.size(); ++i) {
    const int side = pictures[i].width();
    // A side of 256 is written as 0; no palette; one plane of 32 bits.
    out << quint8(side % 256) << quint8(side % 256) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
        << quint32(images[i].size()) << offset;
    offset += images[i].size();
  }
  for (const QByteArray& image : images) out.writeRawData(image.constData(), image.size());
  QSaveFile target(path);
  return target.open(QIODevice::WriteOnly) && target.write(file) == file.size() && target.commit();
}
