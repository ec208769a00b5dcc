// FitTexts on a form of its own, with this machine's real fonts.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "gui/fit_texts.h"
#include "support/case_name.h"

namespace {

// A form drawn for a narrower font than any this machine has: a label far
// wider than the frame it sits on, a button right of the frame and a box
// under it. Fitting must grow the frame and the form by what the label
// lacks and move the button along, and only the button.
struct NarrowFrameCase {
  const char* what;
  bool labelInsideFrame;  // a child of the frame, or a child of the form drawn over it
  friend void PrintTo(const NarrowFrameCase& c, std::ostream* out) { *out << c.what; }
};

class NarrowFrameTest : public testing::TestWithParam<NarrowFrameCase> {
 protected:
  QWidget form;
  QFrame* frame = new QFrame(&form);
  QLabel* label = nullptr;
  QPushButton* rightOfFrame = new QPushButton("OK", &form);
  QFrame* underFrame = new QFrame(&form);

  void SetUp() override {
    form.resize(260, 200);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(8, 8, 120, 100);
    rightOfFrame->setGeometry(160, 8, 75, 25);
    underFrame->setGeometry(8, 120, 120, 40);
    label = new QLabel("Select PostgreSQL service from the list of installed services",
                       GetParam().labelInsideFrame ? static_cast<QWidget*>(frame) : &form);
    label->setGeometry(GetParam().labelInsideFrame ? QRect(16, 11, 100, 13) : QRect(24, 19, 100, 13));
  }

  int LabelInForm() const { return label->mapTo(&form, QPoint(0, 0)).x(); }
};

TEST_P(NarrowFrameTest, FrameAndFormGrowAndWhatStandsRightMoves) {
  const int inset = LabelInForm() - frame->x();
  const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
  const int lacking = inset + textWidth + inset - frame->width();
  ASSERT_GT(lacking, 50) << "the label must be wider than its frame for this test to mean anything";
  const QRect frameBefore = frame->geometry();
  const QSize formBefore = form.size();
  const QPoint buttonBefore = rightOfFrame->pos();
  const QRect underBefore = underFrame->geometry();

  FitTexts(form);

  const int growth = frame->width() - frameBefore.width();
  EXPECT_GE(label->width(), textWidth) << "the label is cut";
  EXPECT_EQ(LabelInForm() - frame->x(), inset) << "the label moved within its frame";
  EXPECT_GE(growth, lacking) << "the frame did not grow for its label";
  EXPECT_LE(growth, lacking + 2 * label->margin() + 1) << "the frame grew more than its label needs";
  EXPECT_LE(LabelInForm() + label->width() + inset, frame->x() + frame->width())
      << "the label runs into the frame's right inset";
  EXPECT_EQ(frame->pos(), frameBefore.topLeft()) << "the frame moved";
  EXPECT_EQ(frame->height(), frameBefore.height()) << "the frame changed its height";
  EXPECT_EQ(form.size(), formBefore + QSize(growth, 0)) << "the form did not grow with its frame";
  EXPECT_EQ(rightOfFrame->pos(), buttonBefore + QPoint(growth, 0)) << "what stands right of the frame did not move along";
  EXPECT_EQ(underFrame->geometry(), underBefore) << "what stands under the frame moved";
}

INSTANTIATE_TEST_SUITE_P(Labels, NarrowFrameTest,
                         testing::Values(NarrowFrameCase{"label drawn over the frame", false},
                                         NarrowFrameCase{"label inside the frame", true}),
                         CaseName());

}  // namespace
