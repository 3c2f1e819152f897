#include "app/xtests/child_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (const std::string& t : texts)
        out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

} // namespace

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& logFile, int keepFd)
{
    Stop();
    if (argv.empty())
        return false;
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> env = Pointers(environment);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || null < 0) {
        if (log >= 0)
            ::close(log);
        if (null >= 0)
            ::close(null);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so that helpers the program starts end with it; and it ends when
        // the test does, also when the test is killed at its time limit.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(null, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        if (keepFd >= 0)
            ::fcntl(keepFd, F_SETFD, 0);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                ::close(fd);
        ::execvpe(args[0], args.data(), env.data());
        ::_exit(127);
    }
    ::close(log);
    ::close(null);
    if (pid < 0)
        return false;
    // Also from here, so that a Stop right after Start finds the group.
    ::setpgid(pid, pid);
    pid_ = pid;
    status_ = -1;
    return true;
}

bool ChildProcess::Running()
{
    if (pid_ < 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        // Helpers of the program may outlive it; they belong to this run and go with it.
        ::kill(-pid_, SIGKILL);
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::Stop()
{
    if (!Running())
        return;
    ::kill(-pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        if (!Running())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
    pid_ = -1;
}
