#include "tests/support/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/net/wire.h"

namespace test {

namespace {

using platform::net::GetU32;
using platform::net::PutU32;

constexpr size_t kNoteSize = 16;
constexpr int kOrdersFd = 3;
constexpr int kNotesFd = 4;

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
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    ::close(orders_);
    ::close(notes_);
}

void Child::Order(uint8_t byte)
{
    while (::write(orders_, &byte, 1) < 0 && errno == EINTR) {
    }
}

void Child::Signal(int signal)
{
    if (!reaped_)
        ::kill(pid_, signal);
}

void Child::Read(int millis)
{
    pollfd p{notes_, POLLIN, 0};
    if (!open_ || ::poll(&p, 1, millis) != 1)
        return;
    uint8_t chunk[64 * kNoteSize];
    ssize_t n = ::read(notes_, chunk, sizeof chunk);
    if (n <= 0) {
        open_ = n < 0 && errno == EINTR;
        return;
    }
    partial_.insert(partial_.end(), chunk, chunk + n);
    size_t at = 0;
    for (; partial_.size() - at >= kNoteSize; at += kNoteSize) {
        const uint8_t* b = partial_.data() + at;
        notes.push_back({b[0], b[1], b[2], b[3], GetU32(b + 4), GetU32(b + 8), GetU32(b + 12)});
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(at));
}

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
    if (pid == 0) {
        // Own ends at fixed numbers, everything else of the test's closed.
        int in = ::fcntl(orders[0], F_DUPFD_CLOEXEC, 16);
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
    return std::make_unique<Child>(pid, orders[1], notes[0]);
}

bool Gather(std::span<Child* const> children, const std::function<bool()>& done, int millis)
{
    const int64_t until = NowMillis() + millis;
    while (!done()) {
        if (NowMillis() >= until)
            return false;
        std::vector<pollfd> fds;
        for (Child* c : children)
            if (c->Open())
                fds.push_back({c->NotesFd(), POLLIN, 0});
        if (fds.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else
            ::poll(fds.data(), fds.size(), 5);
        for (Child* c : children)
            c->Read(0);
    }
    return true;
}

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
