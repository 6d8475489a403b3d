#include "os/posix/UrlOpener.h"

#include "platform/core/Environment.h"

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#define FIVELANES_HAVE_SPAWN 1
#endif

namespace platform {

namespace {

// The scheme of an address (RFC 3986: a letter, then letters, digits, '+', '-', '.',
// up to the first ':'), in lower case; "" when it has none.
std::string SchemeOf(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (c == ':') return scheme;
        if (!letter && (scheme.empty() || !other)) return {};
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return {};
}

} // namespace

UrlOpener::UrlOpener(std::string program) : program_(std::move(program)) {}

UrlOpener::~UrlOpener() {
    Reap(false);
}

std::string UrlOpener::ProgramFromEnvironment(const Environment& env) {
    if (auto p = env.Get(kProgramEnv); p && !p->empty()) return *p;
    return kDefaultProgram;
}

bool UrlOpener::Open(const std::string& url, std::string& error) {
    Reap(false);
    if (url.empty() || url.front() == '-') {
        error = "refusing to open \"" + url + "\"";
        return false;
    }
    // Web and mail addresses only, as in the browser: anything else (file:, javascript:,
    // a share) would hand the desktop's opener a file or a program to run.
    const std::string scheme = SchemeOf(url);
    if ((scheme != "http" && scheme != "https" && scheme != "mailto") ||
        url.size() == scheme.size() + 1) {
        error = "refusing to open \"" + url + "\": only http, https and mailto addresses open";
        return false;
    }
#ifdef FIVELANES_HAVE_SPAWN
    std::string program = program_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        error = program_ + ": " + std::strerror(rc);
        return false;
    }
    children_.push_back(static_cast<int>(pid));
    return true;
#else
    error = "opening addresses is not supported here";
    return false;
#endif
}

void UrlOpener::Reap(bool wait) {
#ifdef FIVELANES_HAVE_SPAWN
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        const pid_t r = waitpid(static_cast<pid_t>(*it), &status, wait ? 0 : WNOHANG);
        if (r == 0)
            ++it; // still running
        else if (r < 0 && errno == EINTR && wait)
            continue; // try again
        else
            it = children_.erase(it); // exited, or not ours
    }
#else
    (void)wait;
#endif
}

} // namespace platform
