/*
 * Makes randomly named folders, and reads and writes whole files in binary, so that line ends stay
 * as they are.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>

TempFolder::TempFolder() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  // False means the name is taken, so another is drawn; other failures throw.
  do {
    path_ = base / ("kestrivane-test-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
}

TempFolder::~TempFolder() {
  // Keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}
