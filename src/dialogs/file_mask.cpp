#include "dialogs/file_mask.h"

#include <QRegularExpression>

bool MatchesMask(const QString& name, const QString& mask) {
  if (mask == "*.*" || mask == "*") return true;
  const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                   QRegularExpression::CaseInsensitiveOption);
  return pattern.match(name).hasMatch();
}

QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}
