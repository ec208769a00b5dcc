#include "platform/files/save_turn.h"

// A rename replaces a file in one step here and saves at once have not been
// seen to starve each other, so saves take no turns on POSIX.
namespace platform::files {

SaveTurn::SaveTurn(const std::string&) {}
SaveTurn::~SaveTurn() = default;

}  // namespace platform::files
