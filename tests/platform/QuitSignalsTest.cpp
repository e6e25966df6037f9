/*
 * Raises real signals and checks that the first becomes a request the program can take, while a
 * second ends the process. The handlers are installed and removed around each signal.
 */
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/QuitSignals.h"
#include "tests/platform/ChildProcess.h"

namespace {

TEST(QuitSignalsTest, EachQuitSignalIsOneRequest) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ce::installQuitSignals();
        EXPECT_FALSE(ce::takeQuitRequest());
        raise(signal);
        EXPECT_TRUE(ce::takeQuitRequest());
        EXPECT_FALSE(ce::takeQuitRequest()) << "a request is taken once";
        ce::removeQuitSignals();
    }
}

// A program that does not get round to quitting still goes on the second signal.
TEST(QuitSignalsTest, ASecondSignalEndsTheProcessAtOnce) {
    // Flushed before the fork so that the child holds no copy of pending output.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ce::installQuitSignals();
        raise(SIGTERM);
        // Either exit code fails the test, as the parent accepts only death by SIGTERM; 2 tells
        // that the first signal made no request.
        if (!ce::takeQuitRequest()) _exit(2);
        raise(SIGTERM);
        _exit(0);
    }
    ce::test::ChildEnd end = ce::test::awaitChild(child);
    ASSERT_TRUE(end.ended);
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM) << "status " << end.status;
}

}  // namespace
