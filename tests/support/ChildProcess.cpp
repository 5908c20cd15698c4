/*
 * Runs work in a forked child that ends with _exit(0), while the parent polls waitpid every 5 ms
 * until the child exits or the limit passes. The result is true only for a normal exit with status
 * 0; a failed fork, a waitpid error or a timeout gives false.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zq::test {

bool finishesInChildProcess(const std::function<void()>& work, std::chrono::milliseconds limit)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        work();
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // Reaping the killed child leaves no zombie behind.
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace zq::test
