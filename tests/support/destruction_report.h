#pragma once

#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/frm_main.h"
#include "support/message_box_answerer.h"

// Destroys `window`, whose placement write is due and fails, so that the
// error report shows while the window is taken down. While the report is
// shown, `meanwhile` runs, then the report stays for two ticks' time before
// Return answers it. Gives how many reads `reads` counted meanwhile, or -1
// when no report came.
inline int ReadsBehindTheDestructionReport(std::unique_ptr<T_frm_main>& window, const std::function<int()>& reads,
                                           const std::function<void()>& meanwhile = [] {}) {
  int whenShown = -1, whenAnswered = -1;
  WhenNextBoxShows([&](QMessageBox* box) {
    whenShown = reads();
    meanwhile();
    QTimer::singleShot(2500, box, [&, box] {
      whenAnswered = reads();
      QTest::keyClick(box, Qt::Key_Return);
    });
  });
  window.reset();
  return whenShown < 0 ? -1 : whenAnswered - whenShown;
}
