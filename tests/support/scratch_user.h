#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// An account of a test's own, for what needs two ordinary users at once;
// removed however the test ends, and left over from a killed run removed
// before it is made. Only root can make one; a test that makes one runs
// alone, under a name no other test uses.
class ScratchUser {
 public:
  explicit ScratchUser(std::string name);
  ~ScratchUser();
  ScratchUser(const ScratchUser&) = delete;
  ScratchUser& operator=(const ScratchUser&) = delete;

  bool Created() const;
  uid_t Uid() const;
  // The words that start a program as this user. setpriv runs it in its own
  // process (runuser would wait in a parent), so that killing that process
  // kills the program.
  std::vector<std::string> RunAs() const;

 private:
  void Remove() const;
  std::string name_;
  bool created_ = false;
};
