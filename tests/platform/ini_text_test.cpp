/*
 * Checks the two functions that work on INI text in memory: FindValue looks a key up, and
 * WithValue returns the text with one key set. Each has a table of cases run by a parameterised
 * test, and single tests follow for the line ending of new text, for reading back what was written
 * and for letter case. Expected texts are compared whole, so a change to a neighbouring line fails
 * as well.
 */
#include "platform/ini_text.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

using platform::ini::FindValue;
using platform::ini::WithValue;

struct FindCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  // Tells two outcomes apart that a default value would blur: nullopt when the key is not found,
  // and "" when its line is there with nothing after the equals sign.
  std::optional<std::string> expected;
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.what; }
};

class FindValueTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindValueTest, Reads) {
  const auto& c = GetParam();
  EXPECT_EQ(FindValue(c.text, c.section, c.key), c.expected) << c.what;
}

// The duplicate rows fix which match counts: the first of two equal keys wins, and the search does
// not go on into a second [s], so a key that stands only there is not found. The NUL row gives its
// length, 12, because the literal would otherwise end at its first byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindValueTest,
    testing::Values(
        FindCase{"plain key", "[service]\nname=postgresql\n", "service", "name", "postgresql"},
        FindCase{"empty text", "", "service", "name", std::nullopt},
        FindCase{"missing section", "[admin]\npath=/x\n", "service", "name", std::nullopt},
        FindCase{"missing key", "[service]\nother=1\n", "service", "name", std::nullopt},
        FindCase{"key of another section", "[admin]\nname=x\n[service]\n", "service", "name", std::nullopt},
        FindCase{"present but empty", "[admin]\npath=\n", "admin", "path", ""},
        FindCase{"names in capitals", "[SERVICE]\nNAME=pg\n", "service", "name", "pg"},
        FindCase{"blanks around names and =", "  [ service ]  \n  name  =  pg  \n", "service", "name", "pg"},
        FindCase{"tab blanks", "[service]\n\tname\t=\tpg\t\n", "service", "name", "pg"},
        FindCase{"blanks inside a value kept", "[admin]\npath=/opt/pg admin/bin/pgadmin\n", "admin", "path",
                 "/opt/pg admin/bin/pgadmin"},
        FindCase{"second = belongs to the value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        FindCase{"CRLF line endings", "[service]\r\nname=pg\r\n", "service", "name", "pg"},
        FindCase{"last line without ending", "[service]\nname=pg", "service", "name", "pg"},
        FindCase{"byte order mark", "\xEF\xBB\xBF[service]\nname=pg\n", "service", "name", "pg"},
        FindCase{"first of two keys", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        FindCase{"only the first section counts", "[s]\na=1\n[s]\nk=2\n", "s", "k", std::nullopt},
        FindCase{"key before any section", "k=1\n[s]\n", "s", "k", std::nullopt},
        FindCase{"comment line is no key", "[s]\n;k=1\n", "s", "k", std::nullopt},
        FindCase{"unclosed bracket is no section", "[s\nk=1\n", "s", "k", std::nullopt},
        FindCase{"text after the bracket", "[s] ; note\nk=1\n", "s", "k", "1"},
        FindCase{"non-ASCII value", "[s]\nk=Überwachung\n", "s", "k", "Überwachung"},
        FindCase{"NUL bytes around", std::string("\0\0\n[s]\nk=1\n\0", 12), "s", "k", "1"}),
    CaseName());

// Both texts are complete, so a row also states what must stay untouched around the changed line.
struct WriteCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
  friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }
};

class WithValueTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WithValueTest, Writes) {
  const auto& c = GetParam();
  // The last argument is \n for every row, yet the CRLF row expects its added section with \r\n:
  // the ending found in the text goes before the one passed in.
  EXPECT_EQ(WithValue(c.before, c.section, c.key, c.value, "\n"), c.after) << c.what;
}

// A replacement swaps the value and nothing else on the line: "  NAME = old" becomes "  NAME =
// new", and "k = 1\r\n" keeps its own ending in a file that otherwise uses \n. A new key goes
// after the last filled line of its section, so in the "end of its section" row it lands below a=1
// and above the blank line before [admin]. Where the last line has no ending, one is added first,
// or the new text would run on from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithValueTest,
    testing::Values(
        WriteCase{"new text", "", "service", "name", "pg", "[service]\nname=pg\n"},
        WriteCase{"replace in place", "[service]\nname=old\nx=1\n", "service", "name", "new",
                  "[service]\nname=new\nx=1\n"},
        WriteCase{"replace keeps the key's spelling and blanks", "[SERVICE]\n  NAME = old\n", "service", "name",
                  "new", "[SERVICE]\n  NAME = new\n"},
        WriteCase{"replace with empty", "[admin]\npath=/x\n", "admin", "path", "", "[admin]\npath=\n"},
        WriteCase{"key added at the end of its section", "[service]\na=1\n\n[admin]\npath=\n", "service", "name",
                  "pg", "[service]\na=1\nname=pg\n\n[admin]\npath=\n"},
        WriteCase{"key added under a lone header", "[service]\n[admin]\n", "service", "name", "pg",
                  "[service]\nname=pg\n[admin]\n"},
        WriteCase{"section added at the end", "[other]\nk=v\n", "admin", "path", "/x",
                  "[other]\nk=v\n[admin]\npath=/x\n"},
        WriteCase{"section added after a last line without ending", "[other]\nk=v", "admin", "path", "/x",
                  "[other]\nk=v\n[admin]\npath=/x\n"},
        WriteCase{"key added after a last line without ending", "[service]\na=1", "service", "name", "pg",
                  "[service]\na=1\nname=pg\n"},
        WriteCase{"CRLF file keeps CRLF", "[service]\r\nname=old\r\n", "admin", "path", "/x",
                  "[service]\r\nname=old\r\n[admin]\r\npath=/x\r\n"},
        WriteCase{"byte order mark kept", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "2", "\xEF\xBB\xBF[s]\nk=2\n"},
        WriteCase{"other lines byte for byte", "; comment\n[s]\n  odd line  \nk = 1\r\n\n", "s", "k", "2",
                  "; comment\n[s]\n  odd line  \nk = 2\r\n\n"},
        WriteCase{"only the first duplicate key changes", "[s]\nk=1\nk=1\n", "s", "k", "2", "[s]\nk=2\nk=1\n"}),
    CaseName());

// Empty text has no line ending to copy, so the argument decides for the header and the key alike.
TEST(WithValueTest, NewTextTakesTheGivenLineEnding) {
  EXPECT_EQ(WithValue("", "s", "k", "v", "\r\n"), "[s]\r\nk=v\r\n");
}

TEST(WithValueTest, WrittenValueReadsBack) {
  std::string text;
  text = WithValue(text, "service", "name", "postgresql@15-main", "\n");
  // Feeds the first result back in, so the second section has to be appended to text that
  // WithValue itself produced.
  text = WithValue(text, "admin", "path", "/opt/pg admin/pgadmin4", "\n");
  EXPECT_EQ(text, "[service]\nname=postgresql@15-main\n[admin]\npath=/opt/pg admin/pgadmin4\n");
  EXPECT_EQ(FindValue(text, "admin", "path"), "/opt/pg admin/pgadmin4");
}

// Names match whatever the letter case, for every letter, in the file and
// in the call alike; other characters are not folded.
TEST(IniLetterCaseTest, EveryAsciiLetterMatchesItsOtherCaseBothWays) {
  for (char lower = 'a'; lower <= 'z'; ++lower) {
    // Shifts by the distance between the two ranges: 'c' is 99, and 99 - 97 + 65 gives 67, which
    // is 'C'.
    const char upper = static_cast<char>(lower - 'a' + 'A');
    const std::string small(1, lower), capital(1, upper);
    // Runs both directions, since folding only the file's names or only the asked ones would pass
    // one of them and fail the other.
    for (const auto& [inFile, asked] : {std::pair{small, capital}, std::pair{capital, small}}) {
      // The letter stands in the section name and in the key, so one lookup exercises both
      // comparisons.
      const std::string text = "[s" + inFile + "]\nk" + inFile + "=v\n";
      EXPECT_EQ(FindValue(text, "s" + asked, "k" + asked), "v") << inFile << " asked as " << asked;
      // The names keep the file's spelling; the case used in the call must not reach the text.
      EXPECT_EQ(WithValue(text, "s" + asked, "k" + asked, "w", "\n"), "[s" + inFile + "]\nk" + inFile + "=w\n")
          << inFile << " written as " << asked;
    }
  }
  // These characters sit right beside the letters, @ and ` just before A and a, [ and { just after
  // Z and z, and the two of each pair differ by 0x20 as a letter's two cases do. Folding by that
  // bit alone, or with a range one too wide, would make them match.
  EXPECT_EQ(FindValue("[s@]\nk=v\n", "s`", "k"), std::nullopt) << "@ and ` are not letters";
  EXPECT_EQ(FindValue("[s[]\nk=v\n", "s{", "k"), std::nullopt) << "[ and { are not letters";
}

}  // namespace
