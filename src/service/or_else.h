#pragma once

#include <utility>

// What `step` gives, or `fallback` when it raises: the service operations
// turn whatever a backend raises into the failure result of that step, so
// that none of them ever raises.
template <typename Step, typename Result>
Result OrElse(Step&& step, Result fallback) noexcept {
  try {
    return std::forward<Step>(step)();
  } catch (...) {
    return fallback;
  }
}
