// The program as separate processes. Every test works on copies of the program under names
// of its own, so tests running at the same time (and the copies of other test programs)
// never see each other's processes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ostrevin/ostrevin.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"

namespace {

namespace fs = std::filesystem;

using test::WaitFor;

// Live processes running the executable `name` (zombies have no executable and do not count).
std::vector<int> Running(const std::string& name) {
  std::vector<int> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (const dirent* e = readdir(proc)) {
    const std::string id = e->d_name;
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(id);
    if (Ostrevin_ExeName(pid) == name) pids.push_back(pid);
  }
  closedir(proc);
  return pids;
}

bool IsRunning(int pid, const std::string& name) { return Ostrevin_ExeName(pid) == name; }

// True once process pid catches the end signals, that is, waits for them.
bool WaitsForItsEnd(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      const unsigned long long ends = (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGHUP - 1));
      return (caught & ends) == ends;
    }
  }
  return false;
}

class OstrevinProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = Copy("Ostrevin-" + std::to_string(getpid()) + "-" + std::to_string(++serial_));
  }

  void TearDown() override {
    // Whatever a failed test left behind ends here: the copies' processes, then our children.
    for (const std::string& n : names_) {
      for (const int pid : Running(n)) kill(pid, SIGKILL);
      EXPECT_TRUE(WaitFor([&] { return Running(n).empty(); })) << n << " outlived the test";
    }
    for (const int pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // A copy of the program in the test's folder, under `name`.
  std::string Copy(const std::string& name) {
    fs::copy_file(OSTREVIN_PROGRAM, dir_ / name, fs::copy_options::overwrite_existing);
    fs::permissions(dir_ / name, fs::perms::owner_all);
    names_.push_back(name);
    return name;
  }

  // Starts the copy `name` with `args`, in `cwd` (the test's folder by default).
  int Start(const std::string& name, const std::vector<std::string>& args, const fs::path& cwd = {}) {
    const std::string program = (dir_ / name).string();
    const std::string folder = cwd.empty() ? dir_.string() : cwd.string();
    std::vector<std::string> all{name};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(folder.c_str()) == 0) execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (pid > 0) children_.push_back(pid);
    return pid;
  }

  // Runs the copy to its end; the wait status, or -1 when it did not end in time.
  int Run(const std::string& name, const std::vector<std::string>& args, const fs::path& cwd = {}) {
    const int pid = Start(name, args, cwd);
    if (pid <= 0) return -1;
    int status = -1;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) return -1;
    std::erase(children_, pid);
    return status;
  }

  // Runs the copy with its standard output and error on a pipe, as a caller that reads
  // what it prints does; the caller's careless copy of the pipe's writing end is left
  // open in the program too. True when the pipe reached its end within the deadline.
  bool RunReadingItsOutput(const std::string& name, const std::vector<std::string>& args) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(ends[1], 1);
      dup2(ends[1], 2);
      close(ends[0]);
      std::vector<std::string> all{name};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (chdir(dir_.c_str()) == 0) execv((dir_ / name).c_str(), argv.data());
      _exit(127);
    }
    close(ends[1]);
    if (pid > 0) children_.push_back(pid);
    bool ended = false;
    WaitFor([&] {
      pollfd p{ends[0], POLLIN, 0};
      if (poll(&p, 1, 0) == 1) {
        char sink[256];
        ended = read(ends[0], sink, sizeof sink) <= 0;
      }
      return ended;
    });
    close(ends[0]);
    return ended;
  }

  static bool ExitedWithZero(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

  // Starts a resident copy through "in" and returns its id.
  int StartResident(const std::string& name, const std::string& word = "in") {
    const std::size_t before = Running(name).size();
    EXPECT_TRUE(ExitedWithZero(Run(name, {word})));
    std::vector<int> now;
    EXPECT_TRUE(WaitFor([&] {
      now = Running(name);
      return now.size() > before;
    }));
    return now.empty() ? -1 : now.back();
  }

  test::TempFolder folder_{"ostrevin-test"};
  const fs::path& dir_ = folder_.Path();
  std::string name_;
  std::vector<std::string> names_;
  std::vector<int> children_;
  static inline int serial_ = 0;
};

TEST_F(OstrevinProcess, InStartsAResidentCopyThatOutEnds) {
  // Any letter case, and any word holding "in", starts a copy; any holding "out" ends it.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"in", "out"}, {"IN", "OUT"}, {"iN", "oUt"}, {"begin", "throughout"}, {"WINDOW", "Out"}};
  for (const auto& c : cases) {
    const int resident = StartResident(name_, c.in);
    ASSERT_GT(resident, 0) << c.in;
    EXPECT_TRUE(WaitFor([&] { return WaitsForItsEnd(resident); })) << c.in;
    EXPECT_TRUE(ExitedWithZero(Run(name_, {c.out}))) << c.out;
    EXPECT_TRUE(WaitFor([&] { return Running(name_).empty(); })) << c.out;
  }
}

TEST_F(OstrevinProcess, TheResidentCopyLetsGoOfItsCallersFiles) {
  // A caller reading "in"'s output to its end is not held by the copy left running.
  ASSERT_TRUE(RunReadingItsOutput(name_, {"in"}));
  ASSERT_TRUE(WaitFor([&] { return Running(name_).size() == 1; }));
  const int resident = Running(name_).front();
  EXPECT_TRUE(WaitFor([&] { return WaitsForItsEnd(resident); }));
  EXPECT_TRUE(ExitedWithZero(Run(name_, {"out"})));
  EXPECT_TRUE(WaitFor([&] { return Running(name_).empty(); }));
}

TEST_F(OstrevinProcess, OutAndInTogetherOnlyEnd) {
  const int resident = StartResident(name_);
  ASSERT_GT(resident, 0);
  EXPECT_TRUE(ExitedWithZero(Run(name_, {"in", "OUT"})));
  // A copy started by this run would already be running when the run has ended.
  EXPECT_TRUE(WaitFor([&] { return !IsRunning(resident, name_); }));
  EXPECT_TRUE(Running(name_).empty());
}

TEST_F(OstrevinProcess, OutWithoutAResidentCopyDoesNothingAndNeverEndsItself) {
  // Another program's resident copy is not ours to end.
  const std::string other = Copy(name_ + "-other");
  const int foreign = StartResident(other);
  ASSERT_GT(foreign, 0);
  const int status = Run(name_, {"out"});
  EXPECT_FALSE(status != -1 && WIFSIGNALED(status)) << "the out run ended itself";
  EXPECT_TRUE(ExitedWithZero(status));
  EXPECT_TRUE(IsRunning(foreign, other));
  EXPECT_TRUE(Running(name_).empty());
}

TEST_F(OstrevinProcess, NamesCompareIgnoringCase) {
  const std::string upper = Copy("OSTREVIN-CASE-" + std::to_string(serial_));
  const std::string lower = Copy("ostrevin-case-" + std::to_string(serial_));
  const int resident = StartResident(upper);
  ASSERT_GT(resident, 0);
  EXPECT_TRUE(ExitedWithZero(Run(lower, {"out"})));
  EXPECT_TRUE(WaitFor([&] { return !IsRunning(resident, upper); }));
}

TEST_F(OstrevinProcess, OutEndsOneCopyAtATime) {
  ASSERT_GT(StartResident(name_), 0);
  ASSERT_GT(StartResident(name_), 0);
  ASSERT_EQ(Running(name_).size(), 2u);
  EXPECT_TRUE(ExitedWithZero(Run(name_, {"out"})));
  EXPECT_TRUE(WaitFor([&] { return Running(name_).size() == 1; }));
  EXPECT_TRUE(ExitedWithZero(Run(name_, {"out"})));
  EXPECT_TRUE(WaitFor([&] { return Running(name_).empty(); }));
}

TEST_F(OstrevinProcess, TheResidentCopyLeavesWithZeroOnAnEndSignal) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const int pid = Start(name_, {"leave"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return IsRunning(pid, name_) && WaitsForItsEnd(pid); })) << sig;
    kill(pid, sig);
    int status = -1;
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) << sig;
    std::erase(children_, pid);
    EXPECT_TRUE(ExitedWithZero(status)) << sig;
  }
}

TEST_F(OstrevinProcess, AnyOtherCommandLineEndsAtOnce) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{}, {"xyz"}, {"i", "n"}}) {
    EXPECT_TRUE(ExitedWithZero(Run(name_, args))) << args.size();
  }
  EXPECT_TRUE(Running(name_).empty());
}

TEST_F(OstrevinProcess, InFailsPlainlyWithoutTheProgramFileInTheCurrentFolder) {
  const fs::path empty = dir_ / "empty";
  fs::create_directory(empty);
  const int status = Run(name_, {"in"}, empty);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_TRUE(Running(name_).empty());
}

}  // namespace
