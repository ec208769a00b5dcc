#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The log file that PostgreSQL's logging collector writes last in its data
// folder: the newest "*.log" in log\ (its folder since version 10) or
// pg_log\ (before); none when neither holds one.
std::optional<std::filesystem::path> NewestPostgresLog(const std::filesystem::path& dataFolder);

}  // namespace platform
