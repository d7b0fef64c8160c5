// Runs part of a test in a forked child, so that it can be given limits of its own (memory,
// processor time, file size), run as another user, or be killed, without touching the test.
// The child cannot report through GoogleTest: it hands back bytes, and the test checks them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QM_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_UNDER_SANITIZER 1
#endif
#endif
#ifndef QM_UNDER_SANITIZER
#define QM_UNDER_SANITIZER 0
#endif

// The user and group "nobody": a test running as root gives up its privileges to this one
// where a permission must hold.
constexpr uid_t kNobody = 65534;

struct ChildLimits {
    // Address space the child may take beyond what it holds when it starts; 0 for no limit.
    // AddressSanitizer reserves terabytes of address space, so the limit is not set there.
    qint64 extraAddressSpace = 0;
    // Processor seconds; the child ends with SIGXCPU when it uses more. 0 for no limit.
    int cpuSeconds = 0;
    // Largest file the child may write (RLIMIT_FSIZE, the soft limit only, so that the child
    // can lift it again); a longer write fails with EFBIG.
    qint64 fileSize = -1;
    // Run as nobody (only when the test runs as root; otherwise the test's own user is
    // unprivileged already).
    bool dropPrivileges = false;
};

// Exit codes of a child that could not do its work.
constexpr int kChildSetupFailed = 90;
constexpr int kChildOutOfMemory = 91;
constexpr int kChildTerminated = 92;
constexpr int kChildThrew = 93;

struct ChildResult {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    QByteArray output;

    bool Ok() const { return exited && exitCode == 0; }
    std::string Describe() const {
        if (exited && exitCode == kChildOutOfMemory)
            return "out of memory within its limit";
        if (exited && exitCode == kChildSetupFailed)
            return "its limits or user could not be set";
        if (exited)
            return "exit code " + std::to_string(exitCode);
        return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
};

inline qint64 CurrentAddressSpace() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

inline bool DropPrivileges() {
    if (::getuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
           ::getuid() == kNobody;
}

inline bool ApplyLimits(const ChildLimits& limits) {
    if (limits.extraAddressSpace > 0 && !QM_UNDER_SANITIZER) {
        const qint64 now = CurrentAddressSpace();
        if (now <= 0)
            return false;
        const rlimit as{rlim_t(now + limits.extraAddressSpace),
                        rlim_t(now + limits.extraAddressSpace)};
        if (::setrlimit(RLIMIT_AS, &as) != 0)
            return false;
    }
    if (limits.cpuSeconds > 0) {
        const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds + 1)};
        if (::setrlimit(RLIMIT_CPU, &cpu) != 0)
            return false;
    }
    if (limits.fileSize >= 0) {
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fsize{rlim_t(limits.fileSize), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0)
            return false;
    }
    if (limits.dropPrivileges && !DropPrivileges())
        return false;
    return true;
}

// Runs `body` in a forked child under `limits` and waits for it. The body fills `out`, which
// reaches the parent through a pipe, and returns the child's exit code.
inline ChildResult RunInChild(const ChildLimits& limits,
                              const std::function<int(QByteArray& out)>& body) {
    ChildResult result;
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        int code = kChildSetupFailed;
        QByteArray out;
        if (ApplyLimits(limits)) {
            try {
                code = body(out);
            } catch (const std::bad_alloc&) {
                code = kChildOutOfMemory;
            } catch (...) {
                code = kChildThrew;
            }
        }
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.constData() + done, size_t(out.size() - done));
            if (n <= 0 && errno != EINTR)
                break;
            if (n > 0)
                done += n;
        }
        ::close(fds[1]);
        // No destructors, no leak check, no test framework: the parent does the judging.
        ::_exit(code);
    }
    ::close(fds[1]);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}
