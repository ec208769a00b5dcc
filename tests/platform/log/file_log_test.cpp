/*
 * Checks how FileLog reads a growing log file: Recent gives the last complete lines, Fresh gives
 * what was added since the previous read, and the descriptor signals a change. The tests append
 * to, cut short or withhold a real file between these calls, so their order matters. Recent comes
 * first and fixes the place from which Fresh goes on.
 */
#include "platform/log/file_log.h"

#include "platform/text/visible_line.h"

#include <poll.h>
#include <sys/stat.h>

#include <fstream>
#include <gtest/gtest.h>

#include "support/ordinary_user.h"
#include "support/temp_folder.h"

namespace {

using platform::FileLog;
using Lines = std::vector<std::string>;

class FileLogTest : public testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the text has reached the file
  // before the next call reads it.
  void Append(const std::string& text) const { std::ofstream(file, std::ios::binary | std::ios::app) << text; }
  // Whether the descriptor says within a generous time that the file changed.
  static bool Reported(const FileLog& log) {
    pollfd watched{log.Descriptor(), POLLIN, 0};
    // Returns as soon as the descriptor is readable; the full ten seconds pass only when nothing
    // is reported.
    return ::poll(&watched, 1, 10000) == 1;
  }

  TempFolder folder;
  // Must stay below folder: members are initialised in the order of their declaration, and this
  // one uses the folder.
  std::string file = folder.File("postgresql-15-main.log");
};

std::string Numbered(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "2026-12-25 07:00:00.000 UTC [42] LOG:  line " + std::to_string(i) + "\n";
  return text;
}

// Far more than one block read back from the end at a time.
TEST_F(FileLogTest, GivesTheLastLinesNewestLast) {
  // Lines of up to 49 bytes make about 244 kB in total.
  Append(Numbered(1, 5000));
  FileLog log(file);
  const Lines last = log.Recent(3);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_TRUE(last[0].ends_with("line 4998"));
  EXPECT_TRUE(last[2].ends_with("line 5000"));
  FileLog whole(file);
  const Lines all = whole.Recent(100000);
  ASSERT_EQ(all.size(), 5000u);
  EXPECT_TRUE(all.front().ends_with("line 1"));
  EXPECT_TRUE(all[1234].ends_with("line 1235"));
}

TEST_F(FileLogTest, FollowsWhatIsAddedOnce) {
  Append(Numbered(1, 2));
  FileLog log(file);
  EXPECT_EQ(log.Recent(10).size(), 2u);
  ASSERT_GE(log.Descriptor(), 0);
  EXPECT_TRUE(log.Fresh().empty());
  Append(Numbered(3, 4));
  ASSERT_TRUE(Reported(log));
  const Lines fresh = log.Fresh();
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_TRUE(fresh[0].ends_with("line 3"));
  // The call above used these lines up, so asking again gives nothing.
  EXPECT_TRUE(log.Fresh().empty());
}

TEST_F(FileLogTest, ALineWaitsForItsEnd) {
  Append("first\nsecond\nhalf");
  FileLog log(file);
  // "half" has no line ending yet, so it is held back here and joined with its rest later; the \r
  // before \n is dropped.
  EXPECT_EQ(log.Recent(10), (Lines{"first", "second"}));
  EXPECT_TRUE(log.Fresh().empty());
  Append(" and the rest\r\nthird\r\n");
  EXPECT_EQ(log.Fresh(), (Lines{"half and the rest", "third"}));
}

// logrotate's copytruncate empties the file that PostgreSQL goes on writing.
TEST_F(FileLogTest, ReadsAFileCutShortFromItsStart) {
  Append(Numbered(1, 100));
  FileLog log(file);
  log.Recent(10);
  // Leaves 19 bytes where 4692 stood, so a reader that stayed at its old position would find
  // nothing.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "after the rotation\n";
  ASSERT_TRUE(Reported(log));
  EXPECT_EQ(log.Fresh(), (Lines{"after the rotation"}));
}

TEST_F(FileLogTest, ShowsLinesAsText) {
  Append("\x1b[1m<b>bold</b>\x1b[0m\n" + std::string(3000, 'y') + "\n");
  FileLog log(file);
  const Lines lines = log.Recent(10);
  ASSERT_EQ(lines.size(), 2u);
  // The escape character becomes a visible symbol, while the markup stays as plain text.
  EXPECT_EQ(lines[0], "\u241b[1m<b>bold</b>\u241b[0m");
  EXPECT_EQ(lines[1], std::string(platform::text::kLongestShownLine, 'y') + "\u2026");
}

TEST_F(FileLogTest, SaysSoWhenThereIsNoFile) {
  FileLog log(file);
  EXPECT_EQ(log.Recent(10), (Lines{"-- " + file + " does not exist --"}));
  EXPECT_TRUE(log.Fresh().empty());
}

// As Debian keeps it: the cluster's log is for root, postgres and adm.
TEST_F(FileLogTest, SaysSoWhenTheUserMayNotReadTheFile) {
  Append(Numbered(1, 3));
  ::chmod(file.c_str(), 0640);
  ::chmod(folder.Path().c_str(), 0755);
  const std::string path = file;
  // Mode 0640 shuts the ordinary user out of the file, but the folder's 0755 lets them reach it,
  // so the message must speak of reading and not of a missing file.
  const int answer = RunAsOrdinaryUser([&] {
    FileLog log(path);
    return log.Recent(10) == Lines{"-- " + path + " cannot be read by this user --"} && log.Fresh().empty() ? 0 : 1;
  });
  EXPECT_EQ(answer, 0);
}

}  // namespace
