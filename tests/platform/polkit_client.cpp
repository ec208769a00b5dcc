// Starts or stops a unit through kestrivane's systemd backend, as the
// ordinary user it runs as, with a text polkit agent (pkttyagent) of its own
// registered for this process when a password is given. The agent runs on a
// terminal of its own, whose password prompt this program answers.
//
//   polkit_client start|stop UNIT PASSWORD|--cancel|--no-agent
//
// Prints "prompted" when the agent asked for the password, then
// "result N" with the state that start or stop returned. It ends by itself
// after a minute whatever happens.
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

#include "platform/systemd_service_manager.h"
#include "service/start_stop.h"
#include "support/real_waiting.h"

namespace {

// pkttyagent on a new terminal; its pid, or -1. Returns once the agent has
// registered (it closes the notify pipe then), or after ten seconds.
pid_t StartAgent(int& terminal) {
  int notify[2];
  if (::pipe(notify) != 0) return -1;
  const std::string process = std::to_string(::getpid());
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

// Answers the agent's password prompt once, then reads on until the
// terminal closes, so that the agent never blocks on its output.
void AnswerPrompt(int terminal, const std::string& password, std::atomic<bool>& prompted) {
  std::string seen;
  char chunk[512];
  for (;;) {
    const ssize_t got = ::read(terminal, chunk, sizeof chunk);
    if (got <= 0) return;
    seen.append(chunk, static_cast<std::size_t>(got));
    if (!prompted && seen.find("Password:") != std::string::npos) {
      prompted = true;
      // Ctrl-C at the prompt: the agent ends and the request is cancelled.
      const std::string line = password == "--cancel" ? "\x03" : password + "\n";
      WaitUntilEchoIsOff(terminal);
      (void)!::write(terminal, line.data(), line.size());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: polkit_client start|stop UNIT PASSWORD|--no-agent\n");
    return 2;
  }
  ::alarm(60);
  const std::string command = argv[1], unit = argv[2], password = argv[3];
  int terminal = -1;
  pid_t agent = -1;
  std::atomic<bool> prompted = false;
  std::thread answerer;
  if (password != "--no-agent") {
    agent = StartAgent(terminal);
    if (agent < 0) return 3;
    answerer = std::thread(AnswerPrompt, terminal, password, std::ref(prompted));
  }
  platform::SystemdServiceManager manager;
  RealWaiting waiting;
  const ServiceState result = command == "start" ? StartServiceAndWait(manager, waiting, unit)
                                                 : StopServiceAndWait(manager, waiting, unit);
  if (prompted) std::printf("prompted\n");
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
