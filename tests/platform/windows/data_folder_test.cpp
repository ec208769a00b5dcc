/*
 * Checks in two tables how a Windows command line is split into words and which PostgreSQL data
 * folder it names. Raw string literals keep the backslashes and quotes as they stand on the
 * command line.
 */
#include "platform/windows/data_folder.h"

#include <gtest/gtest.h>

namespace {

using platform::CommandLineWords;
using platform::DataFolderOf;

// Backslashes are special only before a quote: a\\b keeps both, while in "C:\data\\" the pair
// gives one backslash and the quote closes the word. A doubled quote inside quotes gives one
// quote. An empty pair of quotes is an empty word, but an empty line has no words.
TEST(CommandLineWordsTest, SplitsAsWindowsDoes) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {R"(a b  c)", {"a", "b", "c"}},
      {R"("C:\Program Files\x.exe" -D "C:\My Data")", {R"(C:\Program Files\x.exe)", "-D", R"(C:\My Data)"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"(a\\b)", {R"(a\\b)"}},
      {R"("C:\data\\" next)", {R"(C:\data\)", "next"}},
      {R"(say\"hi\")", {R"(say"hi")"}},
      {R"("a ""quoted"" word")", {R"(a "quoted" word)"}},
      {"\ttabbed\t", {"tabbed"}},
      {R"("")", {""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLineWords(c.line), c.words) << c.line;
}

// The value may follow -D as the next word or be joined to it, and may follow --pgdata after a
// space or an equals sign. A -D that ends the line has no value and gives nullopt.
TEST(DataFolderTest, FindsTheFolderThatTheCommandLineNames) {
  const struct {
    const char* line;
    std::optional<std::string> folder;
  } cases[] = {
      // As the EnterpriseDB installer registers the service.
      {R"("C:\Program Files\PostgreSQL\15\bin\pg_ctl.exe" runservice -N "postgresql-x64-15" -D "C:\Program Files\PostgreSQL\15\data" -w)",
       R"(C:\Program Files\PostgreSQL\15\data)"},
      {R"(C:\pgsql\bin\pg_ctl.exe runservice -N pgsql -D C:\pgsql\data)", R"(C:\pgsql\data)"},
      {R"(C:\pgsql\bin\postgres.exe -DC:\pgsql\data)", R"(C:\pgsql\data)"},
      {R"(C:\pgsql\bin\postgres.exe "-DC:\pg data")", R"(C:\pg data)"},
      {R"(C:\pgsql\bin\pg_ctl.exe runservice --pgdata="D:\Daten PG" -N pg)", R"(D:\Daten PG)"},
      {R"(C:\pgsql\bin\pg_ctl.exe runservice --pgdata D:\pg)", R"(D:\pg)"},
      {R"("C:\data\\" -D "E:\pg\\")", R"(E:\pg\)"},
      // A folder named like the option is the program's, not a data folder.
      {R"("C:\-D\pg_ctl.exe" runservice -N pg)", std::nullopt},
      {R"(C:\pgsql\bin\pg_ctl.exe runservice -N pg)", std::nullopt},
      {R"(C:\pgsql\bin\pg_ctl.exe runservice -D)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DataFolderOf(c.line), c.folder) << c.line;
}

}  // namespace
