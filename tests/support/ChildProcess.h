#pragma once
// Work that may never end (a query that loops for ever), run where it
// cannot hang the test: in a child process, a copy of this one, given up
// after a limit.

#include <chrono>
#include <functional>

namespace zq::test {

// Runs `work` in a forked copy of this process and tells whether it ended
// (returned) within `limit`; a copy still running then is killed.  The copy
// leaves without running destructors or exit handlers; what `work` finds
// out stays in the copy, so check results in this process afterwards.
bool finishesInChildProcess(const std::function<void()>& work,
                            std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace zq::test
