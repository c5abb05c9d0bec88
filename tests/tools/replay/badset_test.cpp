// The game program on copies of the generated data set with one file removed or cut
// short: it ends with a message naming the file and a non-zero exit (or, for the type
// lists, asks a question naming it and, with nobody to answer, ends there), and never
// crashes or hangs silently. Each copy plays a recording of a few frames that leaves the
// mission, so a run on a whole set ends by itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/datafolder.h"
#include "tests/tools/replay/gamerun.h"
#include "tests/support/generatedset.h"
#include "tools/datawriters/demo_writer.h"
#include "tools/gendata/dataset.h"

namespace {

namespace fs = std::filesystem;
using gamerun::GameRun;
using gamerun::ReadText;
using gamerun::RunGame;

enum class Damage { Removed, CutShort };

enum class Outcome {
    Fatal,      // non-zero exit, the output names the file
    Question,   // a warning box naming the file waits for a key; nobody can answer, so the run ends
    Ends,       // the file is not needed, or its shorter form is still sound: exit 0
};

struct Case {
    const char* file;
    Damage damage;
    Outcome outcome;
    const char* named;   // what the output must contain
};

// One file of each kind the set holds: the archive, the start-up texts, the level
// files, the ground's pictures, flics, the staged mission texts and the recording.
const Case kCases[] = {
    {"QJ_DATA/config/dlist_H.txt", Damage::Removed, Outcome::Question, "dlist_H.txt"},
    {"country.ini", Damage::Removed, Outcome::Fatal, "country.ini"},
    {"QJ_DATA.WAD", Damage::CutShort, Outcome::Fatal, "QJ_DATA.WAD"},
    {"QJ_DATA/config/maps.txt", Damage::Removed, Outcome::Question, "maps.txt"},
    {"QJ_DATA/levels/lev_01/blkmap.map", Damage::CutShort, Outcome::Fatal, "blkmap.map"},
    {"QJ_DATA/levels/lev_01/colmap.map", Damage::Removed, Outcome::Fatal, "colmap.map"},
    {"build/dirt1.spr", Damage::Removed, Outcome::Fatal, "dirt1"},
    {"build/dirt1.spr", Damage::CutShort, Outcome::Ends, ""},
    {"qj_flic/load.flh", Damage::CutShort, Outcome::Fatal, "load.flh"},
    {"workarea/cost.txt", Damage::Removed, Outcome::Fatal, "cost.txt"},
    {"workarea/building.txt", Damage::CutShort, Outcome::Ends, ""},
    {"short.rec", Damage::Removed, Outcome::Fatal, "short.rec"},
};

class DamagedSet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::DataFolder;
        ASSERT_TRUE(test::WriteGeneratedSet(Base()));
        // Two quiet frames, then Left Shift + Esc.
        datawriters::DemoScript demo(224, 240);
        demo.Wait(2).Hold({1, 42}, 1);
        const std::vector<uint8_t> bytes = datawriters::InputRecording(17, 101, demo.Frames());
        std::ofstream(Base() / "short.rec", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::string desktop = ReadText(Base() / "desktop.txt");
        const std::string line = std::string("#PLAY ") + gendata::kDemoFile;
        ASSERT_NE(desktop.find(line), std::string::npos);
        desktop.replace(desktop.find(line), line.size(), "PLAY short.rec");
        std::ofstream(Base() / "desktop.txt", std::ios::binary) << desktop;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path Base() { return folder_->Outside() / "base"; }
    static fs::path Copy(const std::string& name)
    {
        const fs::path to = folder_->Outside() / name;
        fs::copy(Base(), to, fs::copy_options::recursive);
        return to;
    }
    static test::DataFolder* folder_;
};

test::DataFolder* DamagedSet::folder_ = nullptr;

TEST_F(DamagedSet, TheWholeSetPlaysItsRecordingToTheEnd)
{
    const GameRun r = RunGame(Copy("whole"), 120);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(folder_->Outside() / "whole" / "workarea" / "results.txt"));
}

// Headless, a set without a recording to play has nobody to answer its screens: the
// program says so and ends at once instead of waiting for ever.
TEST_F(DamagedSet, NothingToPlayEndsAtOnceWithAMessage)
{
    const fs::path folder = Copy("noplay");
    std::string desktop = ReadText(folder / "desktop.txt");
    desktop.replace(desktop.find("PLAY short.rec"), 4, "#PLAY");
    std::ofstream(folder / "desktop.txt", std::ios::binary) << desktop;
    const GameRun r = RunGame(folder, 60);
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("no recording to play"), std::string::npos) << r.output;
}

// A headless run has no keys but those of its recording, which plays only in a mission:
// a wait for a key before it, or the menus of a set that starts there, end the run with
// the wait's message instead of waiting for ever.
TEST_F(DamagedSet, AWaitNothingCanAnswerEndsTheRunWithItsMessage)
{
    const struct {
        const char* name;
        const char* line;      // in desktop.txt
        const char* becomes;
        const char* message;
    } cases[] = {
        {"banner", "ORUK_TEXT_SCREEN OFF", "ORUK_TEXT_SCREEN ON", "Waiting for a key: the start-up banner"},
        {"menus", "\nINTRO OFF 1", "\n#INTRO OFF 1", "Waiting for a key: the main menu"},
    };
    for (const auto& c : cases) {
        const fs::path folder = Copy(c.name);
        std::string desktop = ReadText(folder / "desktop.txt");
        ASSERT_NE(desktop.find(c.line), std::string::npos) << c.name;
        desktop.replace(desktop.find(c.line), std::strlen(c.line), c.becomes);
        std::ofstream(folder / "desktop.txt", std::ios::binary) << desktop;
        const GameRun r = RunGame(folder, 60);
        EXPECT_EQ(r.status, 3) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find("nothing can answer this wait"), std::string::npos) << c.name << "\n" << r.output;
    }
}

TEST_F(DamagedSet, OneFileRemovedOrCutShort)
{
    std::vector<fs::path> copies;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        copies.push_back(Copy("case" + std::to_string(i)));
        const fs::path file = copies.back() / c.file;
        ASSERT_TRUE(fs::is_regular_file(file)) << c.file;
        if (c.damage == Damage::Removed)
            fs::remove(file);
        else
            fs::resize_file(file, fs::file_size(file) / 2);
    }
    // A few programs at a time.
    std::vector<GameRun> runs(copies.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w)
        workers.emplace_back([&] {
            for (size_t i = next++; i < copies.size(); i = next++)
                runs[i] = RunGame(copies[i], 120);
        });
    for (std::thread& t : workers)
        t.join();
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = kCases[i];
        const GameRun& r = runs[i];
        const std::string what = std::string(c.file) + (c.damage == Damage::Removed ? " removed" : " cut short");
        switch (c.outcome) {
        case Outcome::Fatal:
            EXPECT_TRUE(r.status > 0 && r.status < 128) << what << ": status " << r.status << "\n" << r.output;
            EXPECT_NE(r.output.find(c.named), std::string::npos) << what << "\n" << r.output;
            break;
        case Outcome::Question:
            EXPECT_TRUE(r.asked) << what << ": status " << r.status << "\n" << r.output;
            EXPECT_EQ(r.status, 3) << what << "\n" << r.output;
            EXPECT_NE(r.output.find(c.named), std::string::npos) << what << "\n" << r.output;
            break;
        case Outcome::Ends:
            EXPECT_EQ(r.status, 0) << what << "\n" << r.output;
            break;
        }
    }
}

}  // namespace
