#pragma once

#include <stdexcept>
#include <string>

// The base of every error the program raises on purpose. The reports show the
// class name beside the message, so each subclass names itself.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}

  virtual std::string ClassName() const { return "Exception"; }
  std::string Message() const { return what(); }
};
