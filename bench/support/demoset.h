#pragma once
// The generated set in a temporary folder with its recorded demo switched on, so that
// the whole program, started on it, plays past the launch screen into the demo's
// mission.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/shell/shell.h"
#include "platform/platform.h"
#include "tests/support/tempfolder.h"
#include "tools/gendata/dataset.h"

namespace bench {

// Writes the set into folder and uncomments its desktop's PLAY line; false with the
// reason in error otherwise.
inline bool WriteDemoSet(const std::filesystem::path& folder, std::string& error)
{
    if (folder.empty()) {
        error = "no temporary folder";
        return false;
    }
    if (!gendata::BuildDataSet().Write(folder, error))
        return false;
    std::string desktop;
    if (std::FILE* in = std::fopen((folder / "desktop.txt").c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            desktop.append(buffer, n);
        std::fclose(in);
    }
    const std::string line = std::string("#PLAY ") + gendata::kDemoFile;
    const size_t at = desktop.find(line);
    if (at == std::string::npos) {
        error = "the set's desktop names no demo";
        return false;
    }
    desktop.replace(at, line.size(), line.substr(1));
    std::ofstream(folder / "desktop.txt", std::ios::binary) << desktop;
    return true;
}

// The whole program on the headless backend over a set's folder, its mission run
// replaced by the benchmark's own while this lives.
class HeadlessProgram {
public:
    HeadlessProgram(const std::filesystem::path& folder, void (*missionRun)(int32_t)) : saved_(GameFlow)
    {
        platform::Install(platform::CreateHeadless(false));
        Game_ProvideCalls();
        Unit_BindTypeProcs();
        Shell_SetGameFolder(folder.c_str());
        GameFlow.missionRun = missionRun;
    }
    ~HeadlessProgram()
    {
        GameFlow = saved_;
        Shell_SetGameFolder(nullptr);
        platform::Install(nullptr);
    }
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;
    static void Run()
    {
        std::string commandLine;
        WinMain(nullptr, nullptr, commandLine.data(), 1);
    }

private:
    GameFlowCalls saved_;
};

}  // namespace bench
