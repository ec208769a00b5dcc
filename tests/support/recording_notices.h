#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

#include "app/notices.h"

// Notices that only record their texts, on a clock that the test moves.
class RecordingNotices : public Notices {
 public:
  void Show(const QString& text) override { shown.push_back(text); }
  std::chrono::steady_clock::time_point Now() const override { return now; }

  QStringList shown;
  std::chrono::steady_clock::time_point now{};
};
