/*
 * Runs code in forked child processes and carries its results back over pipes. A child from Spawn
 * lives beside the test: order bytes go to it, fixed-size notes come back, and the test collects
 * them through Gather or Child's Read until Wait or the destructor reaps it. RunInOwnProcess
 * instead forks for one test body, relays its failures as length-prefixed records, and reports
 * them again in the parent once the pipe has closed. Both sides close the pipe ends they don't
 * use, because end of file is how a reader learns that the other side has gone.
 */
#include "tests/support/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/wire.h"

namespace test {

namespace {

using platform::net::GetU32;
using platform::net::PutU32;

// Four one-byte fields and three 32-bit words: 4 + 3 * 4 = 16. Tell writes and Read cuts the
// stream by this size, so a change to Note must change both.
constexpr size_t kNoteSize = 16;
// The first numbers after the standard streams, so that closing everything from 5 up leaves the
// child just those and its two pipes.
constexpr int kOrdersFd = 3;
constexpr int kNotesFd = 4;

// The steady clock, so that setting the system time can't move a deadline.
int64_t NowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void ChildLink::Tell(const Note& note)
{
    uint8_t bytes[kNoteSize] = {note.kind, note.a, note.b, note.c};
    PutU32(bytes + 4, note.x);
    PutU32(bytes + 8, note.y);
    PutU32(bytes + 12, note.z);
    // Smaller than PIPE_BUF: written whole or not at all.
    while (::write(notes_, bytes, kNoteSize) < 0 && errno == EINTR) {
    }
}

// A byte comes back as 0 to 255, so -1 can't be mistaken for an order. A closed pipe also makes
// poll return 1; the read then gives 0 bytes and the answer is -1 at once, without the wait.
int ChildLink::Order(int millis)
{
    pollfd p{orders_, POLLIN, 0};
    if (::poll(&p, 1, millis) != 1)
        return -1;
    uint8_t byte = 0;
    return ::read(orders_, &byte, 1) == 1 ? byte : -1;
}

Child::~Child()
{
    // Once reaped, the pid may be given to another process, so it must be neither signalled nor
    // waited for again.
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    ::close(orders_);
    ::close(notes_);
}

void Child::Order(uint8_t byte)
{
    // With SIGPIPE ignored by Spawn, a write to a child that has gone just fails and the order is
    // dropped.
    while (::write(orders_, &byte, 1) < 0 && errno == EINTR) {
    }
}

void Child::Signal(int signal)
{
    if (!reaped_)
        ::kill(pid_, signal);
}

// Makes at most one read of up to 64 notes a call, so a longer backlog takes several calls. Once
// the pipe has ended it returns without waiting.
void Child::Read(int millis)
{
    pollfd p{notes_, POLLIN, 0};
    if (!open_ || ::poll(&p, 1, millis) != 1)
        return;
    uint8_t chunk[64 * kNoteSize];
    ssize_t n = ::read(notes_, chunk, sizeof chunk);
    if (n <= 0) {
        // An interrupted read leaves the pipe open for the next call; end of file or another error
        // closes it for good.
        open_ = n < 0 && errno == EINTR;
        return;
    }
    partial_.insert(partial_.end(), chunk, chunk + n);
    size_t at = 0;
    // Cuts whole notes off the front and keeps the rest: 40 bytes held give notes at 0 and 16 and
    // leave 8 for the next read to complete.
    for (; partial_.size() - at >= kNoteSize; at += kNoteSize) {
        const uint8_t* b = partial_.data() + at;
        notes.push_back({b[0], b[1], b[2], b[3], GetU32(b + 4), GetU32(b + 8), GetU32(b + 12)});
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(at));
}

// Looks at the child at least once, even with `millis` 0. The status is kept after reaping, so
// later calls answer at once.
int Child::Wait(int millis)
{
    const int64_t until = NowMillis() + millis;
    while (!reaped_) {
        pid_t r = ::waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            break;
        }
        if (NowMillis() >= until)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

// Returns null when a pipe or the fork fails, with the descriptors opened so far closed again.
std::unique_ptr<Child> Spawn(const std::function<int(ChildLink&)>& body)
{
    // An order to a child that was killed must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    int orders[2], notes[2];
    if (::pipe2(orders, O_CLOEXEC) != 0)
        return nullptr;
    if (::pipe2(notes, O_CLOEXEC) != 0) {
        ::close(orders[0]);
        ::close(orders[1]);
        return nullptr;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {orders[0], orders[1], notes[0], notes[1]})
            ::close(fd);
        return nullptr;
    }
    // The child leaves only through _exit, so it never returns into its copy of the test runner or
    // runs that copy's exit handlers.
    if (pid == 0) {
        // Own ends at fixed numbers, everything else of the test's closed.
        int in = ::fcntl(orders[0], F_DUPFD_CLOEXEC, 16);
        // Both ends move to 16 or above before they take their fixed numbers. If notes[1] were
        // already 3, putting the orders end on 3 directly would overwrite it.
        int out = ::fcntl(notes[1], F_DUPFD_CLOEXEC, 16);
        if (in < 0 || out < 0 || ::dup2(in, kOrdersFd) < 0 || ::dup2(out, kNotesFd) < 0)
            ::_exit(120);
        ::close_range(kNotesFd + 1, ~0u, 0);
        ChildLink link(kOrdersFd, kNotesFd);
        int code = body(link);
        ::_exit(code);
    }
    ::close(orders[0]);
    ::close(notes[1]);
    // The Child now owns these two ends and closes them in its destructor.
    return std::make_unique<Child>(pid, orders[1], notes[0]);
}

bool Gather(std::span<Child* const> children, const std::function<bool()>& done, int millis)
{
    const int64_t until = NowMillis() + millis;
    // `done` is asked before the clock, so notes from the last read still count when time has just
    // run out.
    while (!done()) {
        if (NowMillis() >= until)
            return false;
        std::vector<pollfd> fds;
        for (Child* c : children)
            if (c->Open())
                fds.push_back({c->NotesFd(), POLLIN, 0});
        // `done` may depend on more than notes, so the loop goes on, at the same pace, when no
        // pipe is open.
        if (fds.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else
            ::poll(fds.data(), fds.size(), 5);
        for (Child* c : children)
            c->Read(0);
    }
    return true;
}

namespace {

// A pipe may take a long record in parts, so this goes on until all is written. It gives up on an
// error other than an interruption.
void WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// In the child: every failure, whatever reporter the case had put in place, as it
// happens, down the pipe as its line, its file and its message, each text after its
// length. One takes the failures of every thread, one those of the case's own thread,
// which a reporter of that thread alone (a failure the case expects) would take first.
class FailureRelay final : public ::testing::ScopedFakeTestPartResultReporter {
public:
    FailureRelay(InterceptMode mode, int fd, ::testing::TestPartResultArray* kept)
        : ScopedFakeTestPartResultReporter(mode, kept), fd_(fd)
    {
    }
    void ReportTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        // Line, then length and text for file and message. File "a.cpp" with message "bad" makes 4
        // + (4 + 5) + (4 + 3) = 20 bytes.
        std::vector<uint8_t> record(4);
        PutU32(record.data(), static_cast<uint32_t>(result.line_number()));
        for (const char* text : {result.file_name() ? result.file_name() : "", result.message()}) {
            const size_t at = record.size();
            const size_t length = std::strlen(text);
            record.resize(at + 4 + length);
            PutU32(record.data() + at, static_cast<uint32_t>(length));
            std::memcpy(record.data() + at + 4, text, length);
        }
        WriteAll(fd_, record.data(), record.size());
    }

private:
    int fd_;
};

// In this process: the child's failures, reported here. False when the bytes end
// inside a record.
bool ReportChildFailures(const std::string& bytes)
{
    size_t at = 0;
    // Moves `at` only when all `n` bytes are there. `at` never passes the end, so the subtraction
    // can't wrap.
    const auto take = [&bytes, &at](size_t n, std::string& out) {
        if (bytes.size() - at < n)
            return false;
        out = bytes.substr(at, n);
        at += n;
        return true;
    };
    std::string word, file, message;
    while (at < bytes.size()) {
        if (!take(4, word))
            return false;
        const auto line = static_cast<int>(GetU32(reinterpret_cast<const uint8_t*>(word.data())));
        // The order matters: each length is read into `word` just before the text it measures, and
        // the first short piece stops the chain.
        if (!take(4, word) || !take(GetU32(reinterpret_cast<const uint8_t*>(word.data())), file) || !take(4, word) ||
            !take(GetU32(reinterpret_cast<const uint8_t*>(word.data())), message))
            return false;
        if (file.empty())
            ADD_FAILURE() << message;
        else
            ADD_FAILURE_AT(file.c_str(), line) << message;
    }
    return true;
}

}  // namespace

void RunInOwnProcess(const std::function<void()>& body, int seconds)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // What this process has printed goes out once, before the child has a copy of it.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        FAIL() << "no child process: " << std::strerror(errno);
    }
    if (pid == 0) {
        // A child left behind by a test that was killed ends with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        ::testing::TestPartResultArray kept;
        const FailureRelay everyThread(FailureRelay::INTERCEPT_ALL_THREADS, fds[1], &kept);
        const FailureRelay thisThread(FailureRelay::INTERCEPT_ONLY_CURRENT_THREAD, fds[1], &kept);
        // An exception must not unwind into the copied test runner; caught here, it becomes a
        // failure while the relays still stand.
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception left the case: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "an exception left the case";
        }
        // _exit doesn't flush stdio, so the body's output is flushed first. The status is 0 even
        // for a failed case, as failures travel by the pipe.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string bytes;
    const int64_t until = NowMillis() + int64_t{seconds} * 1000;
    bool late = false;
    // The pipe is drained before waitpid: a child blocked on a full pipe would never end if the
    // parent only waited for it.
    for (;;) {
        const int64_t left = until - NowMillis();
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    // Only a late child is killed; after end of file it is left to finish by itself.
    if (late)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(ReportChildFailures(bytes)) << "the case's process ended in the middle of a failure's report";
    // Lateness is tested first, or the SIGKILL sent above would be reported as the case's own end
    // by a signal.
    if (late)
        ADD_FAILURE() << "the case's process still ran after " << seconds << " s";
    else if (WIFSIGNALED(status))
        ADD_FAILURE() << "the case's process ended by signal " << WTERMSIG(status);
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the case's process ended with status " << WEXITSTATUS(status);
}

// Returns a negative value when the fork fails.
pid_t EndedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace test
