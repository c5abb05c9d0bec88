// Mission save headers and their slot pictures.
#include "game/sgselect/missionsave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"
#include "game/intro/frontend.h"
#include "game/select/debrief.h"
#include "game/select/score.h"
#include "game/select/side.h"
#include "game/sgselect/slots.h"

namespace {

std::string MissionSaveWorkName(const char* format, int32_t slot)
{
    char name[kGamePathSize + 32];
    std::snprintf(name, sizeof name, format, Game.WorkPath, slot);
    return name;
}

}  // namespace

std::array<uint8_t, kMissionSaveBytes> MissionSave_Encode(const MissionSaveHeader& header)
{
    std::array<uint8_t, kMissionSaveBytes> out{};
    for (size_t i = 0; i < header.magic.size(); ++i)
        out[i] = static_cast<uint8_t>(header.magic[i]);
    out[8] = header.mission;
    out[9] = header.difficulty;
    out[10] = header.side;
    out[11] = header.missionFlag;
    const auto score = static_cast<uint32_t>(header.score);
    out[12] = static_cast<uint8_t>(score >> 24);
    out[13] = static_cast<uint8_t>(score >> 16);
    out[14] = static_cast<uint8_t>(score >> 8);
    out[15] = static_cast<uint8_t>(score);
    out[16] = header.mode;
    return out;
}

MissionSaveHeader MissionSave_Decode(std::span<const uint8_t> bytes)
{
    std::array<uint8_t, kMissionSaveBytes> b{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    MissionSaveHeader h;
    for (size_t i = 0; i < h.magic.size(); ++i)
        h.magic[i] = static_cast<char>(b[i]);
    h.mission = b[8];
    h.difficulty = b[9];
    h.side = b[10];
    h.missionFlag = b[11];
    h.score = static_cast<int32_t>(static_cast<uint32_t>(b[12]) << 24 | static_cast<uint32_t>(b[13]) << 16 |
                                   static_cast<uint32_t>(b[14]) << 8 | b[15]);
    h.mode = b[16];
    return h;
}

bool MissionSave_MagicMatches(const MissionSaveHeader& header)
{
    return header.magic == kMissionSaveMagic;
}

bool MissionSave_Acceptable(const MissionSaveHeader& header, uint32_t side, uint8_t mode)
{
    // The mission and difficulty index the series' tables; a header outside them is
    // refused like one of the other side.
    return MissionSave_MagicMatches(header) && header.side == side && header.mode == mode && header.mission >= 1 &&
           header.mission <= 30 && header.difficulty >= 1 && header.difficulty <= 3;
}

std::string MissionSave_HeaderName(uint32_t side, int32_t slot)
{
    return MissionSaveWorkName(side == 1 ? "%s\\hgame%02d.gme" : "%s\\agame%02d.gme", slot);
}

std::string MissionSave_PictureName(uint32_t side, int32_t slot)
{
    return MissionSaveWorkName(side == 1 ? "%s\\hsgsp%02d.raw" : "%s\\asgsp%02d.raw", slot);
}

bool MissionSave_ReadFile(const char* name, MissionSaveHeader& header)
{
    YRL_File* file = File_Open(name, "rb");
    if (!file)
        return false;
    std::array<uint8_t, kMissionSaveBytes> bytes{};
    size_t n = 0;
    for (; n < bytes.size(); ++n) {
        const int32_t c = File_GetChar(file);
        if (c < 0)
            break;
        bytes[n] = static_cast<uint8_t>(c);
    }
    File_Close(file);
    header = MissionSave_Decode(std::span<const uint8_t>(bytes.data(), n));
    return true;
}

void SaveGame_SaveHeader(int32_t)
{
    const int32_t portal = CurrentPortal;
    const int32_t slot = SaveGame_Select(0);
    Portal_Select(portal);
    Front_ShowRect(0, 0, 640, 480);
    Portal_Display(CurrentPortal);
    if (slot < 1 || slot > kSaveSlotCount)
        return;

    const std::string headerName = MissionSave_HeaderName(Game.Side, slot);
    const std::string pictureName = MissionSave_PictureName(Game.Side, slot);
    const int32_t snapshot = Sprite_Load(MissionSaveWorkName("%s\\snapshot.raw", 0).c_str());
    Sprite_Save(snapshot, pictureName.c_str());
    Sprite_Remove(snapshot);

    YRL_File* file = File_Open(headerName.c_str(), "wb");
    if (!file) {
        const std::string text = "FAILED TO OPEN (" + headerName + " ) binary file";
        Error_Handler(text.c_str(), 1, ERROR_PLACE("sgselect.c"));
        return;
    }
    MissionSaveHeader h;
    h.mission = static_cast<uint8_t>(SeriesLevel);
    h.difficulty = Game.Difficulty;
    h.side = static_cast<uint8_t>(Game.Side);
    h.missionFlag = Game.MissionFlag;
    h.score = BattleSummary.missionScore;
    h.mode = Game.GameMode;
    const auto bytes = MissionSave_Encode(h);
    for (const uint8_t b : bytes)
        File_PutChar(b, file);
    File_Close(file);
    DebriefSaved = 1;
}

int32_t SaveGame_LoadHeader(int32_t)
{
    const int32_t portal = CurrentPortal;
    const int32_t slot = SaveGame_SelectLoad(0);
    if (slot < 1 || slot > kSaveSlotCount) {
        Portal_Select(portal);
        return 0;
    }
    MissionSaveHeader h;
    if (!MissionSave_ReadFile(MissionSave_HeaderName(Game.Side, slot).c_str(), h))
        return 0;
    if (!MissionSave_Acceptable(h, Game.Side, Game.GameMode))
        return 0;
    SeriesLevel = h.mission;
    Game.Difficulty = h.difficulty;
    Game.MissionFlag = h.missionFlag;
    BattleSummary.missionScore = h.score;
    return 1;
}
