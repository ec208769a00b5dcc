/*
 * Checks the texts and boxes of two error paths and of a refused second start. An error from an
 * event handler is shown with a single OK button and goes no further; one that leaves the program
 * body is shown with Abort, Retry and Ignore, and ends the body. A test that expects a box
 * arranges its answer with AnswerNextBox first, then compares what SeenBox recorded. The tests
 * share the application title, which one of them clears and sets again.
 */
#include "app/application.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "app/program.h"
#include "platform/desktop/desktop_ways.h"
#include "platform/ini/ini_file.h"
#include "support/qt_printers.h"
#include "support/message_box_answerer.h"

namespace {

struct TextCase {
  const char* given;
  const char* expected;
  // GoogleTest finds this by its name and prints the input text instead of the struct's raw bytes.
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.given; }
};

class GeneralReportTextTest : public testing::TestWithParam<TextCase> {};

// The rule compares the last character's code with that of the full stop. "/" comes right after
// "." and so gets one, as do digits and "é"; ")", "-" and "!" come before it and get none. Empty
// text stays empty.
TEST_P(GeneralReportTextTest, AddsAFullStopAfterCharactersAboveIt) {
  EXPECT_EQ(Application::GeneralReportText(QString::fromUtf8(GetParam().given)),
            QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneralReportTextTest,
                         testing::Values(TextCase{"Unable to write to /x/kestrivane.ini",
                                                  "Unable to write to /x/kestrivane.ini."},
                                         TextCase{"Already a sentence.", "Already a sentence."},
                                         TextCase{"Ends in a bracket)", "Ends in a bracket)"},
                                         TextCase{"Ends in a hyphen -", "Ends in a hyphen -"},
                                         TextCase{"Ends in an exclamation!", "Ends in an exclamation!"},
                                         TextCase{"Ends in a slash/", "Ends in a slash/."},
                                         TextCase{"Ends in a digit 7", "Ends in a digit 7."},
                                         TextCase{"Ends in é", "Ends in é."},
                                         TextCase{"", ""}));

class DefaultTitleTest : public testing::TestWithParam<TextCase> {};

// The folders are dropped first, then everything from the first full stop on: "/opt/My.Tool.exe"
// gives "My", not "My.Tool". The first letter keeps its case, so "KESTRIVANE.EXE" gives
// "Kestrivane" while "aBC" gives "abc".
TEST_P(DefaultTitleTest, IsTheFileNameUpToItsFirstFullStopWithTheRestInLowerCase) {
  EXPECT_EQ(Application::DefaultTitle(GetParam().given), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultTitleTest,
                         testing::Values(TextCase{"/usr/bin/kestrivane", "kestrivane"},
                                         TextCase{"C:/Program Files/KESTRIVANE.EXE", "Kestrivane"},
                                         TextCase{"/opt/My.Tool.exe", "My"}, TextCase{"/opt/aBC", "abc"}));

TEST(TopLevelReportTest, TextNamesTheClassAndTheMessage) {
  EXPECT_EQ(TopLevelReportText(EIniFileException("Unable to write to /x")),
            "Error in kestrivane program !\r\rObject : EIniFileException\rMessage : Unable to write to /x");
  EXPECT_EQ(TopLevelReportText(Exception("boom")), "Error in kestrivane program !\r\rObject : Exception\rMessage : boom");
}

class TopLevelButtonTest : public testing::TestWithParam<QMessageBox::StandardButton> {};

// Retry is among the buttons on purpose: the count of runs shows that it does not start the body
// again.
TEST_P(TopLevelButtonTest, EveryButtonEndsTheBodyWithoutARetry) {
  SeenBox seen;
  // Arranged before the body runs, because the handler returns only after its box has been
  // answered.
  AnswerNextBox(&seen, GetParam());
  int runs = 0;
  RunUnderTopLevelHandler([&] {
    ++runs;
    throw EIniFileException("Unable to write to /x");
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen.caption, "kestrivane");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, (QList{QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}));
  // The report's carriage returns reach the box as line feeds, so this text differs from that of
  // TopLevelReportText.
  EXPECT_EQ(seen.text, "Error in kestrivane program !\n\nObject : EIniFileException\nMessage : Unable to write to /x");
}

INSTANTIATE_TEST_SUITE_P(Buttons, TopLevelButtonTest,
                         testing::Values(QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore));

TEST(TopLevelReportTest, ErrorsOfOtherKindsPassOn) {
  // Only the program's own exception family is reported; a std::logic_error leaves the handler as
  // it was thrown.
  EXPECT_THROW(RunUnderTopLevelHandler([] { throw std::logic_error("not ours"); }), std::logic_error);
}

TEST(TopLevelReportTest, CaptionIsTheDefaultTitleBeforeOneIsSet) {
  // An empty title makes the caption fall back to the one derived from the executable's path.
  Application::SetTitle(QString());
  SeenBox seen;
  AnswerNextBox(&seen, QMessageBox::Abort);
  RunUnderTopLevelHandler([] { throw Exception("early"); });
  EXPECT_EQ(seen.caption, Application::DefaultTitle(QCoreApplication::applicationFilePath()));
  // This is the test executable's own name, so renaming that target changes the expected caption.
  EXPECT_EQ(seen.caption, "application_test");
  // The title outlives this test, and the next one expects "kestrivane" as its caption.
  Application::SetTitle("kestrivane");
}

TEST(GeneralReportTest, HandlerErrorIsShownAndTheProgramGoesOn) {
  SeenBox seen;
  AnswerNextBox(&seen);
  // The message is thrown without a full stop; the box's text below has the one that
  // GeneralReportText adds.
  EXPECT_NO_THROW(Application::HandleEvent([] { throw EIniFileException("Unable to write to /x/kestrivane.ini"); }));
  EXPECT_EQ(seen.caption, "kestrivane");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QList{QMessageBox::Ok});
  EXPECT_EQ(seen.text, "Unable to write to /x/kestrivane.ini.");
}

TEST(RefusalTest, BoxSaysAnotherCopyRunsOnTwoLines) {
  SeenBox seen;
  AnswerNextBox(&seen);
  RefuseSecondStart();
  EXPECT_EQ(seen.caption, "kestrivane Warning");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QList{QMessageBox::Ok});
  // The second line comes from the running desktop's own wording, so it is looked up rather than
  // spelled out here.
  EXPECT_EQ(seen.text, "Application is allready active.\n" + QString::fromStdString(platform::ThisDesktop().findRunningCopy));
}

}  // namespace
