/*
 * Appends one of three endings; a pending state also reads " - NOT Running".
 */
#include "service/state_message.h"

std::string StateMessage(const std::string& name, ServiceState state) {
  const char* suffix = state == SERVICE_RUNNING ? " - Running" : state == STATE_ERROR ? " - Error" : " - NOT Running";
  return name + suffix;
}
