/*
 * Forks a child that gives up root's rights before it runs the test's code, and passes the result
 * back as an exit status.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const passwd* Nobody() { return ::getpwnam("nobody"); }
}  // namespace

// Without a "nobody" account, root's own ids are returned.
unsigned OrdinaryUid() { return ::geteuid() == 0 && Nobody() ? Nobody()->pw_uid : ::geteuid(); }
unsigned OrdinaryGid() { return ::geteuid() == 0 && Nobody() ? Nobody()->pw_gid : ::getegid(); }

// An exit status keeps eight bits, so `body` should return 0 to 255: 256 would arrive as 0.
int RunAsOrdinaryUser(const std::function<int()>& body) {
  const uid_t uid = OrdinaryUid();
  const gid_t gid = OrdinaryGid();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The user id goes last, since without root the groups could no longer be changed.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
      ::_exit(125);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
