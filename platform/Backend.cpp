/*
 * Keeps the process's one backend pointer and gives the default message and browser actions for
 * backends that do not override them.
 */
#include "platform/Backend.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/HeadlessBackend.h"

extern char** environ;

namespace ce {

namespace {
std::atomic<Backend*> installed{nullptr};
}

void Backend::showMessage(const std::string& caption, const std::string& text, unsigned) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), text.empty() ? "" : ": ", text.c_str());
}

bool Backend::openUrl(const std::string& url) {
    // An argument vector, not a command line: the address reaches the opener as one argument.
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
    // Waiting on a detached thread clears away the ended child without holding up the caller; true
    // means only that the opener started.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

Backend& backend() {
    Backend* b = installed.load();
    if (b != nullptr) return *b;
    static HeadlessBackend fallback;
    return fallback;
}

// The pointer is not owned; null brings the headless fallback back.
void installBackend(Backend* b) { installed = b; }

}  // namespace ce
