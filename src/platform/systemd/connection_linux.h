#pragma once

#include <cstdint>
#include <functional>

#include "platform/systemd/bus_linux.h"

namespace platform {

// A kept connection to the system bus, driven by an event loop of its own
// (sd-event) whose one descriptor the program body watches. It connects
// again when the bus drops it (at once, or once a second while the bus
// cannot be reached) and follows systemd's name on the bus
// (NameOwnerChanged), so that a systemd that leaves or comes back (a
// daemon-reexec, a restart) is known at once.
//
// No call on it ever times out on sd-bus's own clock: a reply handled late,
// after the thread did other things, is no evidence against systemd. Only
// WaitUntil, which handles the bus all the while, decides that an answer
// did not come in time. Nothing here asks systemd anything by itself.
class SystemdConnection {
 public:
  // What follows systemd over this connection.
  class Listener {
   public:
    virtual ~Listener() = default;
    // The bus is about to go: every slot on it must be dropped.
    virtual void Dropping() = 0;
    // A new connection: what was known of systemd may be old.
    virtual void Connected(sd_bus* bus) = 0;
    // systemd left the bus (`present` false) or took its name (again).
    virtual void SystemdOnBus(bool present) = 0;
  };

  explicit SystemdConnection(Listener& listener);
  ~SystemdConnection();
  SystemdConnection(const SystemdConnection&) = delete;
  SystemdConnection& operator=(const SystemdConnection&) = delete;

  // Connects; apart from the constructor, so that the listener exists first.
  void Start();

  int Descriptor() const;
  // Handles whatever has arrived, without waiting.
  void Process();
  // Handles what arrives until `done` gives true or `timeoutUs` passed in
  // this wait; connects first when there is no connection. Whether `done`.
  // `meanwhile`, when given, runs every kMeanwhileUs of the wait: the
  // program's own events while a person answers a password prompt.
  bool WaitUntil(const std::function<bool()>& done, std::uint64_t timeoutUs,
                 const std::function<void()>& meanwhile = {});
  static constexpr std::uint64_t kMeanwhileUs = 30'000;

  // Sends `call`; its reply, or the error that ends it, goes to `handler`
  // (none: no reply is wanted). Null when it could not be sent.
  sdbus::Slot Send(const sdbus::Message& call, sd_bus_message_handler_t handler, void* userdata);
  // The answer to a call: its reply (an error reply too), or none; `late`
  // when none came in time, rather than for want of a connection.
  struct Reply {
    sdbus::Message message;
    bool late = false;
  };
  // Sends `call` and waits for its reply at most `timeoutUs`, running
  // `meanwhile` as WaitUntil does.
  Reply Call(const sdbus::Message& call, std::uint64_t timeoutUs, const std::function<void()>& meanwhile = {});

  // Connects when there is no connection; whether there is one.
  bool Connected();
  // The bus while connected, else null.
  sd_bus* Bus() const { return bus_; }
  sd_event* Event() const { return event_; }

  static std::uint64_t Now();

 private:
  static int OnOwnerChanged(sd_bus_message* signal, void* self, sd_bus_error* error);
  static int OnRetry(sd_event_source* source, std::uint64_t usec, void* self);

  void RunUntilIdle();
  bool Closed() const;
  void Connect();
  void Drop();

  Listener& listener_;
  sd_event* event_ = nullptr;
  sd_bus* bus_ = nullptr;
  sdbus::Slot owner_;
  sdbus::EventSource retry_;  // while the bus cannot be reached
};

}  // namespace platform
