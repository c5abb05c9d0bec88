// The game program started again after a save was killed half-way: the fresh file the
// killed save left in the work folder goes, and a save still being written by a
// running program keeps its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/file/file.h"
#include "engine/yrl/yrl.h"
#include "tests/support/datafolder.h"
#include "tests/support/discfault.h"
#include "tests/support/generatedset.h"
#include "tests/tools/replay/gamerun.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FreshFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".tmp")
            names.push_back(e.path().filename().string());
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& part)
{
    for (const std::string& n : names)
        if (n.find(part) != std::string::npos)
            return true;
    return false;
}

// The start-up the program runs while this test is still writing its save.
struct Restart {
    fs::path folder;
    gamerun::GameRun run;
    std::vector<std::string> left;   // the work folder's fresh files once it ended
};
Restart restart;

int RestartAtTheSync(YrlDiscStep step)
{
    if (step == YrlDiscStep::Sync) {
        restart.run = gamerun::RunGame(restart.folder, 60);
        restart.left = FreshFiles(restart.folder / "workarea");
    }
    return 0;
}

TEST(Restart, AKilledSavesFileGoesAndARunningSavesFileStays)
{
    test::DataFolder data;
    ASSERT_TRUE(test::WriteGeneratedSet(data.Root()));
    const fs::path work = data.Root() / "workarea";
    const std::string saved = "a mission save";
    const auto save = [&](const char* name) {
        return File_Save(name, saved.data(), static_cast<int32_t>(saved.size()));
    };

    // The save is killed once its bytes are written, before they are taken to the disc.
    ASSERT_TRUE(discfault::KilledAt(3, [&] { save("workarea\\hgame01.gme"); }));
    ASSERT_TRUE(Has(FreshFiles(work), ".hgame01.gme."));
    EXPECT_FALSE(fs::exists(work / "hgame01.gme"));

    // The program starts again while this one is at the same point of its own save.
    restart.folder = data.Root();
    YRL_DiscFault = RestartAtTheSync;
    EXPECT_EQ(save("workarea\\hgame02.gme"), 0) << "the running save kept its file";
    YRL_DiscFault = nullptr;
    // Without a recording to play the run ends after its start-up.
    EXPECT_EQ(restart.run.status, 3) << restart.run.output;
    EXPECT_FALSE(Has(restart.left, ".hgame01.gme.")) << "the killed save's file is gone";
    EXPECT_TRUE(Has(restart.left, ".hgame02.gme." + std::to_string(::getpid()) + "."));
    EXPECT_EQ(test::ReadText(work / "hgame02.gme"), saved);
    EXPECT_TRUE(FreshFiles(work).empty());
}

}  // namespace
