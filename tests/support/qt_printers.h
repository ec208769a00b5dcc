#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Qt's strings as text in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const auto& s : list) *os << " \"" << s.toStdString() << '"';
  *os << " }";
}
