/*
 * Makes a system account with useradd and deletes it with userdel. Uid and RunAs look the name up
 * afresh and use the entry unchecked, so call them only once Created has returned true.
 */
#include "support/scratch_user.h"

#include <pwd.h>

#include <cstdlib>

ScratchUser::ScratchUser(std::string name) : name_(std::move(name)) {
  // A leftover account would make useradd fail on the name.
  Remove();
  created_ = std::system(("useradd --system --no-create-home --shell /usr/sbin/nologin " + name_).c_str()) == 0;
}

ScratchUser::~ScratchUser() { Remove(); }

bool ScratchUser::Created() const { return created_ && ::getpwnam(name_.c_str()); }

uid_t ScratchUser::Uid() const { return ::getpwnam(name_.c_str())->pw_uid; }

std::vector<std::string> ScratchUser::RunAs() const {
  const passwd* user = ::getpwnam(name_.c_str());
  return {"/usr/bin/setpriv", "--reuid=" + std::to_string(user->pw_uid), "--regid=" + std::to_string(user->pw_gid),
          "--clear-groups", "--"};
}

void ScratchUser::Remove() const { std::system(("userdel " + name_ + " 2>/dev/null").c_str()); }
