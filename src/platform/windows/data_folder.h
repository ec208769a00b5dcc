#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The words of a Windows command line, split as CommandLineToArgvW splits
// them: quotes group, "\"" is a quote, backslashes count only before one.
std::vector<std::string> CommandLineWords(std::string_view line);

// The data folder that a PostgreSQL service's command line names (pg_ctl
// runservice or postgres itself): `-D folder`, `-Dfolder`, `--pgdata=folder`
// or `--pgdata folder`; none when it names none.
std::optional<std::string> DataFolderOf(std::string_view commandLine);

}  // namespace platform
