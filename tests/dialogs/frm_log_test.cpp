/*
 * Opens the log window on real files and on a counting source, and checks its lines, its tabs, its
 * scrolling and its end. The window takes ownership of its sources, shows their recent lines first
 * and then adds the fresh ones while the event loop runs, which is why the tests wait for a
 * condition instead of reading at once. A source without a descriptor is asked at intervals.
 */
#include "dialogs/frm_log.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/log/file_log.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

using Sources = std::vector<std::unique_ptr<platform::LogSource>>;

// What Windows' sources are: none has a descriptor, each is asked now and then.
class AskedSource : public platform::LogSource {
 public:
  // The counter belongs to the test and is held by reference, so it can still be read after the
  // window has destroyed this source.
  explicit AskedSource(int& asked) : asked_(asked) {}
  std::string Title() const override { return "Asked"; }
  std::vector<std::string> Recent(std::size_t) override { return {"at first"}; }
  int Descriptor() const override { return -1; }
  // Numbers its lines by the count of questions, so the text shows how often and in which order
  // the source was asked.
  std::vector<std::string> Fresh() override { return {"asked " + std::to_string(++asked_)}; }

 private:
  int& asked_;
};

class LogWindowTest : public testing::Test {
 protected:
  // The stream is a temporary that closes at the end of the statement, so the text has reached the
  // file by then. Binary mode keeps "\n" a single byte on Windows too.
  void Append(const std::string& text) const { std::ofstream(file, std::ios::binary | std::ios::app) << text; }
  // The guarded pointer turns null when the window is destroyed, which lets a test see a window
  // that deletes itself.
  QPointer<T_frm_log> Open(Sources sources) {
    auto* window = new T_frm_log("kv-postgresql", std::move(sources));
    window->show();
    return window;
  }
  static Sources AskedSources(int& asked) {
    Sources sources;
    sources.push_back(std::make_unique<AskedSource>(asked));
    return sources;
  }
  Sources FileSource() const {
    Sources sources;
    sources.push_back(std::make_unique<platform::FileLog>(file));
    return sources;
  }

  TempFolder folder;
  // Needs the folder, and therefore is declared after it.
  std::string file = folder.File("postgresql-15-main.log");
};

// Relies on the window's text having no line end after its newest line; with one, the last piece
// would be empty.
QString LastLine(const QString& text) { return text.split('\n').last(); }

TEST_F(LogWindowTest, ShowsTheRecentLinesAsPlainTextNewestLast) {
  for (int i = 1; i <= 3000; ++i) Append("line " + std::to_string(i) + "\n");
  Append("<b>bold</b> &lt; \x1b[31m\n");
  auto window = Open(FileSource());
  EXPECT_EQ(window->windowTitle(), "Log - kv-postgresql");
  const QString text = window->Text(0);
  EXPECT_EQ(text.count('\n') + 1, T_frm_log::kRecentLines);
  // The markup and the entity stay as typed, and the escape character appears as its visible
  // symbol instead of starting a colour.
  EXPECT_EQ(LastLine(text), QString::fromUtf8("<b>bold</b> &lt; \u241b[31m"));
  EXPECT_TRUE(text.startsWith("line 2002\n"));
  delete window;
}

TEST_F(LogWindowTest, ShowsEachSourceInATabOfItsOwn) {
  Append("a line\n");
  Sources sources = FileSource();
  // A file that does not exist still gets its tab, which tells the reader so.
  sources.push_back(std::make_unique<platform::FileLog>(folder.File("missing.log")));
  auto window = Open(std::move(sources));
  auto* tabs = window->findChild<QTabWidget*>("_pc_log");
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "postgresql-15-main.log");
  EXPECT_EQ(tabs->tabText(1), "missing.log");
  EXPECT_EQ(window->Text(0), "a line");
  EXPECT_EQ(window->Text(1), QString::fromStdString("-- " + folder.File("missing.log") + " does not exist --"));
  delete window;
}

// Scrolled to its end, the view follows; scrolled up, it stays where the
// person put it.
TEST_F(LogWindowTest, FollowsNewLinesWhileOpen) {
  for (int i = 1; i <= 200; ++i) Append("line " + std::to_string(i) + "\n");
  auto window = Open(FileSource());
  auto* view = window->findChild<QPlainTextEdit*>("_me_log0");
  QScrollBar* bar = view->verticalScrollBar();
  // The window opens scrolled to the newest line, and following depends on that position.
  ASSERT_EQ(bar->value(), bar->maximum());
  Append("arrived\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return LastLine(window->Text(0)) == "arrived"; }, 10000));
  EXPECT_EQ(bar->value(), bar->maximum());

  // Far enough above the end that the view must not follow the next line.
  bar->setValue(10);
  Append("later\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return LastLine(window->Text(0)) == "later"; }, 10000));
  EXPECT_EQ(bar->value(), 10);
  delete window;
}

TEST_F(LogWindowTest, AsksASourceWithoutDescriptorNowAndThen) {
  int asked = 0;
  auto window = Open(AskedSources(asked));
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked >= 2; }, 10000));
  // Only the beginning is compared, as more questions may have been asked by now.
  EXPECT_TRUE(window->Text(0).startsWith("at first\nasked 1\nasked 2"));
  delete window;
}

// The window goes with its sources when closed: nothing is followed after.
TEST_F(LogWindowTest, IsDestroyedWhenClosed) {
  int asked = 0;
  auto window = Open(AskedSources(asked));
  window->close();
  // Closing deletes the window from the event loop, not inside close(), so the test has to let the
  // loop run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
  const int askedWhenClosed = asked;
  // Three polling periods give a timer that had survived the window several chances to ask again.
  QTest::qWait(3 * T_frm_log::kPollMs);
  EXPECT_EQ(asked, askedWhenClosed);
}

}  // namespace
