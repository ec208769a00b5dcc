#pragma once

#include <QList>
#include <QImage>
#include <QString>

// Writes square pictures, 1 to 256 pixels a side, into one Windows icon file:
// those below 256 as 32-bit bitmaps with their mask, which every Windows
// reads, the 256 one compressed as PNG, as Windows stores it since Vista.
bool WriteIconFile(const QString& path, const QList<QImage>& pictures);
