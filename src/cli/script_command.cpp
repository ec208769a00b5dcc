/*
 * Runs one action on a service, prints the resulting state as a line and turns it into an exit
 * code. A status request only reads the state; start and stop go through the waiting change and
 * are judged against the state they aimed for.
 */
#include "cli/script_command.h"

#include "service/service_state.h"
#include "service/state_message.h"

namespace {

using Action = ScriptRequest::Action;

int StatusExitCode(ServiceState state) {
  if (state == SERVICE_RUNNING) return EXIT_RUNNING;
  if (state == STATE_ERROR) return EXIT_STATE_UNKNOWN;
  return EXIT_NOT_RUNNING;
}

int ChangeExitCode(ServiceChange change, const ChangeResult& result) {
  // Tested before the state, so a request turned away gives 1 even if the service already stands
  // where it was wanted.
  if (result.turnedAway) return EXIT_COMMAND_FAILED;
  const ServiceState target = change == ServiceChange::Start ? SERVICE_RUNNING : SERVICE_STOPPED;
  // A --stop that ends stopped gives 3 and a --start that ends running gives 0, but a --stop that
  // leaves the service running gives 1, not the 0 of a running service.
  if (result.state == target || result.state == STATE_ERROR) return StatusExitCode(result.state);
  return EXIT_COMMAND_FAILED;
}

}  // namespace

int RunServiceCommand(Action action, platform::ServiceManager& manager, Waiting& waiting, const std::string& name,
                      std::ostream& out) {
  if (action == Action::Status) {
    const ServiceState state = GetServiceState(manager, name);
    out << StateMessage(name, state) << '\n';
    return StatusExitCode(state);
  }
  const ServiceChange change = action == Action::Start ? ServiceChange::Start : ServiceChange::Stop;
  const ChangeResult result = ChangeServiceAndWait(manager, waiting, name, change);
  out << StateMessage(name, result.state) << '\n';
  return ChangeExitCode(change, result);
}
