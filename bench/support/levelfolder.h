#pragma once
// The engine state a level loads into, over a temporary data folder, and the level's
// number set for loading: the benchmarks that load a level start from it.

#include <cstdio>
#include <string>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "engine/yrl/hostpath.h"
#include "engine/yrl/yrl.h"
#include "game/shared/game.h"
#include "tests/support/missioncalls.h"
#include "tests/support/tempfolder.h"

namespace bench {

class LevelFolder {
public:
    LevelFolder() : folder_("tavrosk-bench"), dir_(folder_.Path().string())
    {
        test::ProvideMissionCalls();
        YRL_ClearDataFolders();
        YRL_AddDataFolder(dir_.c_str());
    }
    ~LevelFolder()
    {
        Sprite_RemoveAll();
        Palette_FreeAll();
        Mem_Close();
        YRL_CloseLibrary(YRL_LISTED);
        YRL_ClearDataFolders();
    }
    LevelFolder(const LevelFolder&) = delete;
    LevelFolder& operator=(const LevelFolder&) = delete;
    const std::string& Path() const { return dir_; }

    // Called once the folder holds the level's files.
    static void StartEngine()
    {
        Mem_Init(64 << 20);
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        Game = GameRecord{};
        std::snprintf(Game.DataPath, sizeof Game.DataPath, "QJ_DATA");
        Game.Level = 1;
    }

private:
    test::TempFolder folder_;
    std::string dir_;
};

}  // namespace bench
