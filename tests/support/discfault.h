#pragma once
// A write that meets a failing disc: the program killed (SIGKILL) at one step of its
// disc writes of whole files, in a child process, or the step failing with an error
// (a full disc, a folder that cannot be written).

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>

#include "engine/yrl/yrl.h"
#include "tests/support/waitfor.h"

namespace discfault {

inline int StepsTaken = 0;
inline int FailAt = 0;      // the step that fails (from 1); 0 none
inline bool Kill = false;   // fail it by killing the program, else with Error
inline int Error = ENOSPC;

inline int Fault(YrlDiscStep)
{
    if (++StepsTaken != FailAt)
        return 0;
    if (Kill)
        std::raise(SIGKILL);
    return Error;
}

// Runs save with the disc failing at step n (0: never) with the error; the steps it took.
inline int Run(int n, const std::function<void()>& save, int error = ENOSPC)
{
    StepsTaken = 0;
    FailAt = n;
    Kill = false;
    Error = error;
    YRL_DiscFault = Fault;
    save();
    YRL_DiscFault = nullptr;
    return StepsTaken;
}

// Runs save in a child killed at its disc step n; true when the child died there
// (within a generous deadline).
inline bool KilledAt(int n, const std::function<void()>& save)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        StepsTaken = 0;
        FailAt = n;
        Kill = true;
        YRL_DiscFault = Fault;
        save();
        ::_exit(0);
    }
    if (pid < 0)
        return false;
    int status = 0;
    if (!test::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60))) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace discfault
