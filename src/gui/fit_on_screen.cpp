#include "gui/fit_on_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The window manager's frame around the window. Before the window is on
// the screen the frame is not known yet: a title bar and borders as the
// style draws them stand in for it, generously.
QSize FrameAround(const QWidget& window) {
  const QSize known = window.frameGeometry().size() - window.size();
  if (!known.isEmpty()) return known;
  const QStyle* style = window.style();
  const int border = 2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  return {2 * border, 2 * style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 2 * border};
}

// Moves the children of `window` onto one page of its whole size, which
// scrolls inside it.
void ScrollContents(QWidget& window) {
  auto* page = new QWidget;
  page->setFixedSize(window.size());
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool shown = !child->isHidden();
    child->setParent(page);
    child->setVisible(shown);
  }
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(page);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}

}  // namespace

void FitOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize room = screen->availableGeometry().size() - FrameAround(window);
  const QSize whole = window.size();
  if (whole.width() <= room.width() && whole.height() <= room.height()) return;
  ScrollContents(window);
  window.setMinimumSize(0, 0);
  window.setMaximumSize(whole);
  window.resize(whole.boundedTo(room));
}
