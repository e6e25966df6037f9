#pragma once
// Waiting for a child process with a limit. The limit only guards against a hang, so it is
// generous (a busy machine may be slow); the time the child took is kept to be shown.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace ce::test {

struct ChildEnd {
    bool ended = false;  // false: still running at the limit, and then killed
    int status = 0;      // as waitpid gives it
    double seconds = 0;  // from the call until it ended (or was killed)

    bool exitedWith(int code) const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

inline ChildEnd awaitChild(pid_t child, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto start = std::chrono::steady_clock::now();
    ChildEnd end;
    for (;;) {
        pid_t got = waitpid(child, &end.status, WNOHANG);
        if (got == child) {
            end.ended = true;
            break;
        }
        if (got < 0) break;
        if (std::chrono::steady_clock::now() - start > limit) {
            kill(child, SIGKILL);
            waitpid(child, &end.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return end;
}

}  // namespace ce::test
