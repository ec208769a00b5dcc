/*
 * Answers modal boxes from a timer, because the code that opens one is usually held in the box's
 * own loop until it closes. A test therefore sets the watch first and opens the box afterwards.
 * AnswerNextBox is WhenNextBoxShows with a handler that reads the box and then presses a key or
 * button.
 */
#include "support/message_box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

void Read(QMessageBox* box, SeenBox* seen) {
  seen->caption = box->windowTitle();
  seen->text = box->text();
  seen->icon = box->icon();
  seen->buttons.clear();
  for (QAbstractButton* b : box->buttons()) seen->buttons.append(box->standardButton(b));
  // Sorted by value, so that the order does not depend on how the platform lays out its buttons.
  std::sort(seen->buttons.begin(), seen->buttons.end());
  seen->defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
}

}  // namespace

void WhenNextBoxShows(std::function<void(QMessageBox*)> handle) {
  // The application owns the watch, so that one still waiting when a test
  // ends goes with it.
  auto* poll = new QTimer(qApp);
  // Shared because the timer's function outlives this call and holds its own copy.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      if (clock->elapsed() > 5000) poll->deleteLater();
      return;
    }
    // Stopped before `handle` runs: if that runs an event loop, another tick would handle the same
    // box twice. Deletion is put off because this code runs inside the timer's own signal.
    poll->stop();
    poll->deleteLater();
    handle(box);
  });
  poll->start(10);
}

void AnswerNextBox(SeenBox* seen, QMessageBox::StandardButton button) {
  WhenNextBoxShows([=](QMessageBox* box) {
    // Read before the answer, which closes the box. `seen` is kept as a pointer and must live
    // until then.
    Read(box, seen);
    if (button == QMessageBox::NoButton)
      QTest::keyClick(box, Qt::Key_Return);
    else
      QTest::mouseClick(box->button(button), Qt::LeftButton);
  });
}
