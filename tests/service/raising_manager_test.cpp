// A backend that raises (the rights check's read of /proc can) never makes
// a service operation raise: each gives the failure result of the step that
// raised, closes what it opened and leaves the default cursor.
#include <gtest/gtest.h>

#include <functional>

#include "service/service_list.h"
#include "service/service_state.h"
#include "service/start_stop.h"
#include "support/fake_service_manager.h"

namespace {

using Call = FakeServiceManager::Call;
namespace scm = platform::scm;

enum class Operation { Read, Start, Stop, List };

// One row: an operation, the states the fake reports, the call that raises and the result still
// expected. States are the Windows values, 1 for stopped and 4 for running; 8 is STATE_ERROR.
struct RaisingCase {
  const char* what;
  Operation op;
  std::vector<std::uint32_t> states;  // the reads' states, the last one holds
  std::function<bool(const Call&)> raises;
  int result;  // the state, or for the list 1 (true) or 0 (false)
  // GoogleTest finds this by the type of the argument and shows the row's name when a test fails,
  // not its raw bytes.
  friend void PrintTo(const RaisingCase& c, std::ostream* os) { *os << c.what; }
};

bool Is(const Call& c, const char* what) { return c.what == what; }
// The opens that a start or stop makes for its request, not for a read.
bool RequestOpen(const Call& c) { return Is(c, "OpenService") && c.value != scm::kServiceQueryStatus; }
// True for the n-th call of that name alone. The count is kept inside the lambda, and the && lets
// it rise only on calls whose name matches. In a start, Nth("OpenManager", 2) thus passes over the
// open of the first read and hits the one made for the request.
std::function<bool(const Call&)> Nth(const char* what, int n) {
  return [what, n, seen = 0](const Call& c) mutable { return Is(c, what) && ++seen == n; };
}

class RaisingManager : public testing::TestWithParam<RaisingCase> {};

TEST_P(RaisingManager, NoOperationRaises) {
  const auto& c = GetParam();
  FakeServiceManager manager;
  manager.AddService("pg", c.states);
  // Assigned from the row for each run, so a lambda that counts begins at zero here and goes on
  // counting in the manager's copy.
  manager.raise = c.raises;
  // Built on the manager, so that a sleep is also a call that a row can make raise.
  FakeWaiting waiting(manager);
  // Neither a state nor a list result, so a -1 at the end shows that the operation returned
  // nothing.
  int result = -1;
  EXPECT_NO_THROW({
    std::vector<std::string> list{"kept"};
    switch (c.op) {
      case Operation::Read: result = GetServiceState(manager, "pg"); break;
      case Operation::Start: result = StartServiceAndWait(manager, waiting, "pg"); break;
      case Operation::Stop: result = StopServiceAndWait(manager, waiting, "pg"); break;
      case Operation::List:
        result = FillServiceList(manager, "", scm::kTypeWin32, scm::kStateAll, list);
        // Holds also where the enumeration raises and the result is 1: true says that the manager
        // opened, not that services were read.
        EXPECT_EQ(list, std::vector<std::string>{"kept"});
        break;
    }
  });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(waiting.cursor, Waiting::Cursor::Default) << "the wait cursor stayed";
  // Asked of the rows where Close raises too: an error in one close must not keep the other handle
  // from being closed.
  EXPECT_EQ(manager.OpenHandles(), 0u);
  EXPECT_EQ(manager.badCloses, 0);
}

// The result depends on the step that raises. A failed read gives 8, but a raising close keeps the
// state already read. A failed request leaves the state read before it, 1 for a start and 4 for a
// stop. During the wait one failed read is passed over: with {1, 1, 4} the second query raises and
// a later one sees 4. If all reads of the wait raise, the result is 8.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, RaisingManager,
    testing::Values(
        RaisingCase{"read, manager open", Operation::Read, {4}, [](const Call& c) { return Is(c, "OpenManager"); }, 8},
        RaisingCase{"read, service open", Operation::Read, {4}, [](const Call& c) { return Is(c, "OpenService"); }, 8},
        RaisingCase{"read, status query", Operation::Read, {4}, [](const Call& c) { return Is(c, "QueryStatus"); }, 8},
        RaisingCase{"read, close", Operation::Read, {4}, [](const Call& c) { return Is(c, "Close"); }, 4},
        RaisingCase{"start, the read before", Operation::Start, {1}, Nth("QueryStatus", 1), 8},
        RaisingCase{"start, the request's manager open", Operation::Start, {1}, Nth("OpenManager", 2), 1},
        RaisingCase{"start, the rights check at the service open", Operation::Start, {1}, RequestOpen, 1},
        RaisingCase{"start, the request", Operation::Start, {1}, [](const Call& c) { return Is(c, "Start"); }, 1},
        RaisingCase{"start, every read of the wait", Operation::Start, {1},
                    [seen = 0](const Call& c) mutable { return Is(c, "QueryStatus") && ++seen > 1; }, 8},
        RaisingCase{"start, a read of the wait, then running", Operation::Start, {1, 1, 4}, Nth("QueryStatus", 2), 4},
        RaisingCase{"start, the sleep", Operation::Start, {1}, [](const Call& c) { return Is(c, "Sleep"); }, 8},
        RaisingCase{"stop, the request's manager open", Operation::Stop, {4}, Nth("OpenManager", 2), 4},
        RaisingCase{"stop, the rights check at the service open", Operation::Stop, {4}, RequestOpen, 4},
        RaisingCase{"stop, the control", Operation::Stop, {4}, [](const Call& c) { return Is(c, "Control"); }, 4},
        RaisingCase{"stop, every close", Operation::Stop, {4, 1}, [](const Call& c) { return Is(c, "Close"); }, 1},
        RaisingCase{"list, manager open", Operation::List, {1}, [](const Call& c) { return Is(c, "OpenManager"); }, 0},
        RaisingCase{"list, enumeration", Operation::List, {1}, [](const Call& c) { return Is(c, "Enumerate"); }, 1}));

}  // namespace
