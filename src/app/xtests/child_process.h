#pragma once

// A program the tests start and end themselves: the X server, the window manager and the editor
// under test. Each is ended by its own process id, never by name, so that nothing of another run
// on the same machine is touched.

#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with its arguments in exactly the environment given ("NAME=value"), its
    // output appended to logFile. keepFd stays open in the child (-1: none). False when the
    // program could not be started.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& logFile, int keepFd = -1);
    // True while the program runs; a program that ended is reaped here.
    bool Running();
    // The exit status of a program that ended (as waitpid reports it), -1 while it runs.
    int Status() const { return status_; }
    // Asks the program to end, waits for it a while and kills it if it is still there.
    void Stop();

private:
    int pid_ = -1;
    int status_ = -1;
};
