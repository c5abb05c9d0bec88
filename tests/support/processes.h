#pragma once
// Child processes for tests that need players in processes of their own (one killed
// or frozen by its pid). A child runs a function and talks to the test through two
// pipes: order bytes in, fixed-size notes out. Every wait is bounded, and a child
// still running when its handle goes is killed.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace test {

struct Note {
    uint8_t kind = 0;
    uint8_t a = 0, b = 0, c = 0;
    uint32_t x = 0, y = 0, z = 0;
};

// The child's end.
class ChildLink {
public:
    ChildLink(int orders, int notes) : orders_(orders), notes_(notes) {}
    void Tell(const Note& note);
    // The next order byte, or -1 when none came within `millis` (or the test is gone).
    int Order(int millis);

private:
    int orders_;
    int notes_;
};

class Child {
public:
    Child(pid_t pid, int ordersFd, int notesFd) : pid_(pid), orders_(ordersFd), notes_(notesFd) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    pid_t Pid() const { return pid_; }
    void Order(uint8_t byte);
    void Signal(int signal);
    // Reads the notes waiting (up to `millis` for the first to come).
    void Read(int millis);
    // Waits up to `millis` for the child to end; its exit code, or -1 (still running
    // or killed by a signal).
    int Wait(int millis);
    int NotesFd() const { return notes_; }
    bool Open() const { return open_; }

    std::vector<Note> notes;  // every note read so far, in order

private:
    pid_t pid_;
    int orders_;
    int notes_;
    std::vector<uint8_t> partial_;
    bool open_ = true;  // the child's end of the notes pipe
    bool reaped_ = false;
    int status_ = 0;
};

// Forks a child that runs `body` and ends with what it returns. Only the two pipe
// ends and the standard streams stay open in the child: no socket of the test leaks
// into it (or keeps a killed player's connections alive).
std::unique_ptr<Child> Spawn(const std::function<int(ChildLink&)>& body);

// Reads every child's notes until `done` holds or `millis` pass; returns `done`.
bool Gather(std::span<Child* const> children, const std::function<bool()>& done, int millis);

// Runs a test case's body in a child process forked from this one, as a fresh start of
// the program runs: nothing an earlier case left in this process's memory reaches it,
// and nothing it leaves reaches the next. Its failures are reported here, at their
// files and lines; a child that dies, or still runs after `seconds`, fails the case.
// Nothing but the main thread may run here when it is called.
void RunInOwnProcess(const std::function<void()>& body, int seconds = 300);

// The pid of a process that has ended: a child forked, ended and reaped (a left file
// named after it belongs to no running program).
pid_t EndedPid();

}  // namespace test
