#pragma once

#include <string>

// The user's own saves of one file in one logon session take turns, from
// reading the file to putting the new one in its place, so that two
// programs saving at once do not keep making each other read it again.
// A turn is waited for no longer than a person would not notice, and a save
// that gets none goes on without it: its rounds keep the file whole anyway,
// and what another program holds must never stop a save.
namespace platform::files {

class SaveTurn {
 public:
  explicit SaveTurn(const std::string& target);
  ~SaveTurn();
  SaveTurn(const SaveTurn&) = delete;
  SaveTurn& operator=(const SaveTurn&) = delete;

 private:
  void* held_ = nullptr;
};

}  // namespace platform::files
