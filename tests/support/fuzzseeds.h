#pragma once
// A seed corpus built when a fuzz target starts (header only: the targets link no test
// library). The target's seeds, well-formed inputs made by the writers, are written to
// a fresh folder that is added to the corpus folders libFuzzer reads, so that even a
// run of a few seconds starts from valid files. Nothing is added when an input file is
// named on the command line (a finding being reproduced).
//
// A target adds its seeds with TAVROSK_FUZZ_SEEDS(Seeds), Seeds making them.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

using Seed = std::vector<uint8_t>;
using Seeds = std::vector<Seed>;

// The bytes of a string, for seeds written as text.
inline Seed Text(const std::string& s)
{
    return Seed(s.begin(), s.end());
}

// A seed of one byte choosing a mode, then the bytes.
inline Seed Prefixed(uint8_t first, const Seed& rest)
{
    Seed s{first};
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

// A new temporary folder "<prefix>-p<pid>-XXXXXX", memory-backed where there is one.
// A run that dies (a finding, a time-out, a kill) cannot remove its folders, so the
// folders of runs whose process is gone are removed first.
inline std::string MakeTempFolder(const char* prefix)
{
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t at = name.find("-p");
        if (name.rfind("tavrosk-", 0) != 0 || at == std::string::npos)
            continue;
        const long pid = std::strtol(name.c_str() + at + 2, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
    std::string pattern =
        (base / (std::string(prefix) + "-p" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

inline int AddSeedCorpus(int* argc, char*** argv, Seeds (*make)())
{
    for (int i = 1; i < *argc; ++i) {
        const char* a = (*argv)[i];
        struct stat st {};
        if (a[0] != '-' && ::stat(a, &st) == 0 && !S_ISDIR(st.st_mode))
            return 0;
    }
    const std::string dir = MakeTempFolder("tavrosk-seeds");
    if (dir.empty())
        return 0;
    const Seeds seeds = make();
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = dir + "/seed-" + std::to_string(i);
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            if (!seeds[i].empty())
                std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
            std::fclose(f);
        }
    }
    // The folder goes after the caller's, so that new finds are kept where they said.
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static std::string folder;
    folder = dir;
    args.push_back(folder.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

}  // namespace fuzz

// libFuzzer's start-up entry point, adding the seeds that `make` builds.
#define TAVROSK_FUZZ_SEEDS(make)                                                    \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)                    \
    {                                                                               \
        return fuzz::AddSeedCorpus(argc, argv, make);                               \
    }
