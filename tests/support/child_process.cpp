/*
 * Runs a program through posix_spawn and follows it from the test by its output and its exit. The
 * constructor sets pid_ and the pipe's read end, ReadLine collects bytes in buffered_ until a line
 * is whole, and Wait polls for the exit. Once reaped_ is set the system may give the pid to
 * another process, so the destructor then leaves it alone.
 */
#include "support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <stdexcept>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// Keeps the entries that `changes` does not name, then adds those with a value. With A=0, B=2 and
// C=3, setting A to 1 and removing B gives C=3, A=1.
std::vector<std::string> ChangedEnvironment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    if (!changes.contains(text.substr(0, text.find('=')))) result.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) result.push_back(name + "=" + *value);
  return result;
}

// The pointers lead into `strings`, which must outlive them unchanged. The null at the end is how
// posix_spawn finds the end of a list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::optional<std::string>>& environment) {
  int pipeEnds[2];
  // Both ends close when the child starts its program; the copy made on its standard output does
  // not inherit that flag and stays open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  // posix_spawn wants pointers to non-const characters, hence the copies.
  auto args = argv;
  auto env = ChangedEnvironment(environment);
  // The path is used as given, without a search of PATH. The error number is the return value, not
  // errno.
  const int failed = ::posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                                   Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  // With the parent's write end closed, a read can report the end of output once the child's side
  // is closed too.
  output_ = pipeEnds[0];
  if (failed) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) ::close(output_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Looked at before the clock, so a line already received is returned even with no time left.
    // From "saving\nsa" this gives "saving" and keeps "sa" for the next call.
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{output_, POLLIN, 0};
    // A negative timeout would make poll wait without limit, so a deadline that has passed is
    // caught first.
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[256];
    const auto n = ::read(output_, chunk, sizeof chunk);
    // At the end of output, a last piece without a newline is not returned as a line.
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

void ChildProcess::Signal(int signal) const { ::kill(pid_, signal); }

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (!reaped_) {
    // WNOHANG returns at once while the child runs, so the deadline can be checked between looks;
    // even a zero timeout looks once.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
