#pragma once
// The game program run headless on a data folder, as a player would start it, with its
// standard output and error together in a file beside the folder.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/readfile.h"

extern char** environ;

namespace gamerun {

using test::ReadText;

inline constexpr const char* kQuestion = "Warning (waiting for a key): ";

struct GameRun {
    int status = -1;         // exit code; -1 stopped (out of time); 128 + n killed by signal n
    bool asked = false;      // it asked a question
    std::string output;
};

// The program on the folder: with a route (--input), played by it; without one, a run
// that comes to a question ends there by itself (nobody can answer). A run still going
// after `seconds` is stopped.
inline GameRun RunGame(const std::filesystem::path& folder, int seconds, const std::filesystem::path& route = {})
{
    const std::filesystem::path out = folder.parent_path() / (folder.filename().string() + ".out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string data = folder.string();
    const std::string input = route.string();
    std::vector<const char*> argv = {TAVROSK_PROGRAM, "--headless", "--data", data.c_str()};
    if (!route.empty()) {
        argv.push_back("--input");
        argv.push_back(input.c_str());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    GameRun r;
    const int spawned =
        posix_spawn(&pid, TAVROSK_PROGRAM, &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return r;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int raw = 0;
    for (;;) {
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            if (WIFEXITED(raw))
                r.status = WEXITSTATUS(raw);
            else if (WIFSIGNALED(raw))
                r.status = 128 + WTERMSIG(raw);
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.output = ReadText(out);
    r.asked = r.output.find(kQuestion) != std::string::npos;
    return r;
}

}  // namespace gamerun
