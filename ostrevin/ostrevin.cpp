#include "ostrevin/ostrevin.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

// The program's file name when /proc cannot say it.
constexpr std::string_view kProgramName = "Ostrevin";
// What the kernel appends to an executable's link once its file is replaced or removed; a
// resident copy still counts after a rebuild.
constexpr std::string_view kDeletedSuffix = " (deleted)";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The file name of a /proc/<pid>/exe style link, or empty.
std::string ExeNameOfLink(const std::string& link) {
  std::string path(4096, '\0');
  const ssize_t n = readlink(link.c_str(), path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  if (path.ends_with(kDeletedSuffix)) path.resize(path.size() - kDeletedSuffix.size());
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string OwnName() {
  std::string name = ExeNameOfLink("/proc/self/exe");
  return name.empty() ? std::string(kProgramName) : name;
}

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

int EndResident(const std::string& name) {
  const int other = Ostrevin_FindProcess(name);
  if (other == -1) return 0;
  // The resident copy answers the end signal by leaving with 0; a copy in any other state
  // simply ends.
  if (kill(other, SIGTERM) != 0 && errno != ESRCH) {
    std::fprintf(stderr, "%s: cannot end process %d: %s\n", name.c_str(), other, std::strerror(errno));
    return 1;
  }
  return 0;
}

// Starts the program file of the current folder with "leave" and does not wait for it. The
// copy gets a session of its own and none of this run's files (its standard streams are
// /dev/null), so closing the terminal or reading this run's output to its end does not wait
// on it.
int StartResident(const std::string& name) {
  const std::string path = "./" + name;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  std::string arg0 = name;
  std::string leave = "leave";
  char* args[] = {arg0.data(), leave.data(), nullptr};
  pid_t pid = 0;
  const int err = posix_spawn(&pid, path.c_str(), &actions, &attr, args, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::fprintf(stderr, "%s: cannot start %s (the program file of the current folder): %s\n", name.c_str(),
                 path.c_str(), std::strerror(err));
    return 1;
  }
  return 0;
}

// A resident copy lives on after whoever started it, so it holds none of the files it was
// given: a caller reading a pipe to its end would otherwise wait for the copy's end.
void LetGoOfInheritedFiles() {
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  }
  closefrom(3);
}

volatile std::sig_atomic_t endAsked = 0;

extern "C" void OstrevinOnEnd(int) { endAsked = 1; }

// The resident copy needs no window on Linux: a process that waits for its end signal is the
// equivalent of the hidden window and its message loop, and the end signals stand for the
// close and destroy messages. Like the quit message's parameter, the result is 0.
int StayResident() {
  LetGoOfInheritedFiles();
  sigset_t ends;
  sigemptyset(&ends);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ends, sig);
  sigset_t others;
  sigprocmask(SIG_BLOCK, &ends, &others);
  // Caught rather than left to their default, so that the copy leaves with 0, even when the
  // starting shell ignored them.
  struct sigaction onEnd = {};
  onEnd.sa_handler = OstrevinOnEnd;
  sigemptyset(&onEnd.sa_mask);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &onEnd, nullptr);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigdelset(&others, sig);
  while (endAsked == 0) sigsuspend(&others);
  return 0;
}

}  // namespace

std::optional<std::size_t> Ostrevin_StrFind(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return std::nullopt;
  for (std::size_t start = 0; start + word.size() <= text.size(); ++start) {
    std::size_t i = 0;
    while (i < word.size() && text[start + i] == word[i]) ++i;
    if (i == word.size()) return start;
  }
  return std::nullopt;
}

Ostrevin_Command Ostrevin_Choose(std::string_view commandLine) {
  std::string line(commandLine);
  for (char& c : line) c = LowerAscii(c);
  if (Ostrevin_StrFind(line, "out")) return Ostrevin_Command::Out;
  if (Ostrevin_StrFind(line, "in")) return Ostrevin_Command::In;
  if (Ostrevin_StrFind(line, "leave")) return Ostrevin_Command::Leave;
  return Ostrevin_Command::None;
}

std::string Ostrevin_ExeName(int pid) { return ExeNameOfLink("/proc/" + std::to_string(pid) + "/exe"); }

int Ostrevin_FindProcess(std::string_view name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return -1;
  const int self = static_cast<int>(getpid());
  int found = -1;
  while (const dirent* entry = readdir(proc.get())) {
    const std::string_view id = entry->d_name;
    if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos || id.size() > 9) continue;
    const int pid = std::stoi(std::string(id));
    if (pid != self && SameNameIgnoringCase(Ostrevin_ExeName(pid), name)) found = pid;
  }
  return found;
}

int Ostrevin_Main(int argc, char** argv) {
  switch (Ostrevin_Choose(JoinArguments(argc, argv))) {
    case Ostrevin_Command::Out:
      return EndResident(OwnName());
    case Ostrevin_Command::In:
      return StartResident(OwnName());
    case Ostrevin_Command::Leave:
      return StayResident();
    case Ostrevin_Command::None:
      break;
  }
  return 0;
}
