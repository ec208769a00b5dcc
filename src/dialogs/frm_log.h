#pragma once

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/log/log_source.h"

// The watched service's recent log, a tab per source, newest last, as plain
// text. While the window is open it follows what each source adds; closing
// it destroys it, and the sources with it, so that nothing is followed after.
class T_frm_log : public QWidget {
 public:
  // The lines each source shows at first, and at most ever: older ones go.
  static constexpr int kRecentLines = 1000;
  static constexpr int kKeptLines = 10000;
  // How often a source without a descriptor is asked for new lines.
  static constexpr int kPollMs = 500;

  T_frm_log(const QString& serviceName, std::vector<std::unique_ptr<platform::LogSource>> sources);

  // The text of the tab of source `index`, for tests.
  QString Text(int index) const { return views_.at(index)->toPlainText(); }

 private:
  void AddSource(std::size_t index);
  void ShowFresh(std::size_t index);
  void Append(std::size_t index, const std::vector<std::string>& lines);

  std::vector<std::unique_ptr<platform::LogSource>> sources_;
  std::vector<QPlainTextEdit*> views_;
  QTabWidget* _pc_log;
  QTimer* _tmr_poll;
};
