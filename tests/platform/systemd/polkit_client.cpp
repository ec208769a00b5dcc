// Starts or stops a unit through kestrivane's systemd backend, as the
// ordinary user it runs as, with a text polkit agent (pkttyagent) of its own
// registered for this process when a password is given. The agent runs on a
// terminal of its own, whose password prompt this program answers.
//
//   polkit_client start|stop UNIT [--late] PASSWORD|--cancel|--no-agent
//   polkit_client --agent-for PID [--late] PASSWORD
//
// The second form is only the agent, for another process (the real
// program): it prints "ready" once the agent is registered, "prompt" as each
// prompt comes and "answered" once it has answered it, and ends with the
// terminal or after two minutes.
//
// Answers every prompt, 30 s after it came with --late (longer than systemd
// waits for polkit), else at once. Prints "prompts N" with the number of
// prompts, "kept answering" when the program's own events were handled
// while a prompt waited, then "result N" with the state that start or stop
// returned. It ends by itself after two minutes whatever happens.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/systemd/service_manager_linux.h"
#include "service/start_stop.h"
#include "support/real_waiting.h"

namespace {

// pkttyagent for `process` on a new terminal; its pid, or -1. Returns once
// the agent has registered (it closes the notify pipe then), or after ten
// seconds.
pid_t StartAgent(int& terminal, const std::string& process) {
  int notify[2];
  if (::pipe(notify) != 0) return -1;
  const pid_t agent = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (agent == 0) {
    ::close(notify[0]);
    const std::string fd = "--notify-fd=" + std::to_string(notify[1]);
    ::execlp("pkttyagent", "pkttyagent", "--process", process.c_str(), fd.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(notify[1]);
  pollfd wait{notify[0], POLLIN, 0};
  char ignored;
  if (agent > 0 && ::poll(&wait, 1, 10'000) > 0) (void)!::read(notify[0], &ignored, 1);
  ::close(notify[0]);
  return agent;
}

// The agent turns the terminal's echo off to read the password, and that
// drops what was typed before: a person types once the prompt waits.
void WaitUntilEchoIsOff(int terminal) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  termios modes{};
  while (::tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ECHO) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Answers each of the agent's password prompts, then reads on until the
// terminal closes, so that the agent never blocks on its output.
void AnswerPrompts(int terminal, const std::string& password, bool late, std::atomic<int>& prompts,
                   bool report = false) {
  std::string seen;
  char chunk[512];
  for (;;) {
    const ssize_t got = ::read(terminal, chunk, sizeof chunk);
    if (got <= 0) return;
    seen.append(chunk, static_cast<std::size_t>(got));
    const auto prompt = seen.find("Password:");
    if (prompt == std::string::npos) continue;
    seen.erase(0, prompt + 9);
    ++prompts;
    if (report) std::printf("prompt\n"), std::fflush(stdout);
    if (late) std::this_thread::sleep_for(std::chrono::seconds(30));
    // Ctrl-C at the prompt: the agent ends and the request is cancelled.
    const std::string line = password == "--cancel" ? "\x03" : password + "\n";
    WaitUntilEchoIsOff(terminal);
    (void)!::write(terminal, line.data(), line.size());
    if (report) std::printf("answered\n"), std::fflush(stdout);
  }
}

// The agent alone, for the process `pid`.
int AgentFor(const std::string& pid, const std::string& password, bool late) {
  int terminal = -1;
  if (StartAgent(terminal, pid) < 0) return 3;
  std::printf("ready\n");
  std::fflush(stdout);
  std::atomic<int> prompts = 0;
  AnswerPrompts(terminal, password, late, prompts, true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool late = argc == 5 && std::string(argv[3]) == "--late";
  if (argc != 4 && !late) {
    std::fprintf(stderr, "usage: polkit_client start|stop UNIT [--late] PASSWORD|--cancel|--no-agent\n"
                         "       polkit_client --agent-for PID [--late] PASSWORD\n");
    return 2;
  }
  ::alarm(120);
  const std::string command = argv[1], unit = argv[2], password = argv[argc - 1];
  if (command == "--agent-for") return AgentFor(unit, password, late);
  int terminal = -1;
  pid_t agent = -1;
  std::atomic<int> prompts = 0;
  std::thread answerer;
  if (password != "--no-agent") {
    agent = StartAgent(terminal, std::to_string(::getpid()));
    if (agent < 0) return 3;
    answerer = std::thread(AnswerPrompts, terminal, password, late, std::ref(prompts), false);
  }
  platform::SystemdServiceManager manager;
  bool keptAnswering = false;
  manager.WhileAPersonAnswers([&] { keptAnswering = keptAnswering || prompts > 0; });
  RealWaiting waiting;
  const ServiceState result = command == "start" ? StartServiceAndWait(manager, waiting, unit)
                                                 : StopServiceAndWait(manager, waiting, unit);
  std::printf("prompts %d\n", prompts.load());
  if (keptAnswering) std::printf("kept answering\n");
  std::printf("result %d\n", static_cast<int>(result));
  std::fflush(stdout);
  if (agent > 0) {
    ::kill(agent, SIGTERM);
    ::waitpid(agent, nullptr, 0);
    ::close(terminal);
    answerer.join();
  }
  return 0;
}
