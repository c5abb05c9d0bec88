// Mission save headers and their slot pictures.
#include "game/sgselect/missionsave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "game/shared/game.h"
#include "game/shared/startstate.h"
#include "game/intro/frontend.h"
#include "game/select/debrief.h"
#include "game/select/score.h"
#include "game/select/side.h"
#include "game/sgselect/savebox.h"
#include "game/sgselect/slots.h"

namespace {

std::string MissionSaveWorkName(const char* format, int32_t slot)
{
    char name[kGamePathSize + 32];
    std::snprintf(name, sizeof name, format, Game.WorkPath, slot);
    return name;
}

// A staged file dropped after a failure, errno kept for the report.
void MissionSaveDrop(const std::string& name)
{
    const int error = errno;
    File_Remove(name.c_str());
    errno = error;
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

std::string MissionSave_Check(const MissionSaveHeader& header, int32_t length, uint32_t side, uint8_t mode)
{
    if (length < kMissionSaveBytes)
        return "the file ends after " + std::to_string(length) + " of " + std::to_string(kMissionSaveBytes) + " bytes";
    if (!MissionSave_MagicMatches(header))
        return "not a mission save";
    if (header.side != side)
        return "saved by the other side";
    if (header.mode != mode)
        return "saved in a campaign";
    // The mission and difficulty index the series' tables; the series of the save's
    // difficulty ends where the game flow ends it (an easy one at 15, or the set's last).
    if (header.difficulty < 1 || header.difficulty > 3)
        return "difficulty " + std::to_string(header.difficulty) + " is not one the game has";
    const int32_t missions = Series_MissionCount(header.difficulty, header.mode, false);
    if (header.mission < 1 || header.mission > missions)
        return "mission " + std::to_string(header.mission) + " is not one of the series (1 to " +
               std::to_string(missions) + ")";
    // As the file holds it: a score past the bound reads as a negative one.
    const auto score = static_cast<uint32_t>(header.score);
    if (score > static_cast<uint32_t>(kMissionScoreMax))
        return "score " + std::to_string(score) + " is more than a series can reach (" +
               std::to_string(kMissionScoreMax) + ")";
    return {};
}

bool MissionSave_Acceptable(const MissionSaveHeader& header, uint32_t side, uint8_t mode)
{
    return MissionSave_Check(header, kMissionSaveBytes, side, mode).empty();
}

std::string MissionSave_HeaderName(uint32_t side, int32_t slot)
{
    return MissionSaveWorkName(side == 1 ? "%s\\hgame%02d.gme" : "%s\\agame%02d.gme", slot);
}

std::string MissionSave_PictureName(uint32_t side, int32_t slot)
{
    return MissionSaveWorkName(side == 1 ? "%s\\hsgsp%02d.raw" : "%s\\asgsp%02d.raw", slot);
}

int32_t MissionSave_ReadFile(const char* name, MissionSaveHeader& header)
{
    YRL_File* file = File_Open(name, "rb");
    if (!file)
        return -1;
    std::array<uint8_t, kMissionSaveBytes> bytes{};
    const int32_t n = std::max(File_Read(bytes.data(), kMissionSaveBytes, 1, file), 0);
    File_Close(file);
    header = MissionSave_Decode(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(n)));
    return n;
}

std::string MissionSave_SlotProblem(uint32_t side, int32_t slot, uint8_t mode, MissionSaveHeader& header)
{
    const std::string name = MissionSave_HeaderName(side, slot);
    const int32_t length = MissionSave_ReadFile(name.c_str(), header);
    if (length < 0)
        return SaveGame_SlotText("FAILED TO OPEN THE SAVE", slot, name);
    if (const std::string problem = MissionSave_Check(header, length, side, mode); !problem.empty())
        return SaveGame_SlotText("DAMAGED MISSION SAVE", slot, name) + ": " + problem;
    return {};
}

bool MissionSave_Write(int32_t slot)
{
    const std::string headerName = MissionSave_HeaderName(Game.Side, slot);
    const std::string pictureName = MissionSave_PictureName(Game.Side, slot);
    // Staged under this program's own names: another program sharing the work folder
    // leaves them alone while this one runs.
    const std::string headerNew = YRL_StagedName(headerName), pictureNew = YRL_StagedName(pictureName);
    // Both files are written whole beside the slot's before either is put in place: a
    // failure or a full disc keeps the old save. The old picture goes first, so that a
    // program killed between the steps leaves a header with its own picture or none,
    // never another save's.
    // Without the mission's snapshot (it could not be written) the save has no picture.
    const std::string snapshotName = MissionSaveWorkName("%s\\snapshot.raw", 0);
    const int32_t snapshot = File_Size(snapshotName.c_str()) > 0 ? Sprite_Load(snapshotName.c_str()) : -1;
    const bool pictured = snapshot >= 0 && Sprite_Save(snapshot, pictureNew.c_str()) == 0;
    if (snapshot >= 0)
        Sprite_Remove(snapshot);
    if (snapshot >= 0 && !pictured) {
        MissionSaveDrop(pictureNew);
        return false;
    }

    MissionSaveHeader h;
    h.mission = static_cast<uint8_t>(SeriesLevel);
    h.difficulty = Game.Difficulty;
    h.side = static_cast<uint8_t>(Game.Side);
    h.missionFlag = Game.MissionFlag;
    h.score = BattleSummary.missionScore;
    h.mode = Game.GameMode;
    const auto bytes = MissionSave_Encode(h);
    errno = 0;
    bool done = File_Save(headerNew.c_str(), bytes.data(), static_cast<int32_t>(bytes.size())) == 0;
    // An old picture that cannot be taken away would stay beside the new header.
    done = done && (File_Remove(pictureName.c_str()) == 0 || errno == ENOENT);
    done = done && File_Rename(headerNew.c_str(), headerName.c_str()) == 0;
    if (!done) {
        MissionSaveDrop(headerNew);
        if (pictured)
            MissionSaveDrop(pictureNew);
        return false;
    }
    // The save stands; a picture that cannot be put in place is only missing.
    if (pictured && File_Rename(pictureNew.c_str(), pictureName.c_str()) != 0)
        MissionSaveDrop(pictureNew);
    return true;
}

namespace {

void SaveHeader(int32_t)
{
    const int32_t portal = CurrentPortal;
    const int32_t slot = SaveGame_Select(0);
    Portal_Select(portal);
    Front_ShowRect(0, 0, 640, 480);
    Portal_Display(CurrentPortal);
    if (slot < 1 || slot > kSaveSlotCount)
        return;
    errno = 0;
    if (MissionSave_Write(slot)) {
        DebriefSaved = 1;
        return;
    }
    // The player hears of it and goes on: the mission's result stays, unsaved, and can
    // be saved again.
    const std::string why = SaveGame_WriteReason(errno);
    SaveGame_ShowFailure(SaveGame_SlotText("SAVE FAILED", slot, MissionSave_HeaderName(Game.Side, slot)) + ": " + why +
                         ". NOT SAVED");
}

int32_t LoadHeader(int32_t)
{
    const int32_t portal = CurrentPortal;
    const int32_t slot = SaveGame_SelectLoad(0);
    // The slot screen's portals are gone: a box that refuses the load comes back to the
    // caller's.
    Portal_Select(portal);
    if (slot < 1 || slot > kSaveSlotCount)
        return 0;
    // The slot screen refused what it saw; the file may have changed since.
    MissionSaveHeader h;
    if (const std::string problem = MissionSave_SlotProblem(Game.Side, slot, Game.GameMode, h); !problem.empty()) {
        SaveGame_ShowFailure(problem);
        return 0;
    }
    SeriesLevel = h.mission;
    Game.Difficulty = h.difficulty;
    Game.MissionFlag = h.missionFlag;
    BattleSummary.missionScore = h.score;
    return 1;
}

void SelectCampaignLoad()
{
    CampaignLoadRequest = 0;
    const int32_t portal = CurrentPortal;
    const int32_t font = Text_CurrentFont;
    CampaignLoadSlot = SaveGame_SelectLoad(1);
    if (font >= 0)
        Text_SetFont(font);
    Portal_Select(portal);
    if (Game.Side != 1)
        Portal_Clear(0);
    Portal_Display(portal);
    if (CampaignLoadSlot != 0)
        CampaignLoadRequest = 1;
}

}  // namespace

void SgSelect_ProvideCalls()
{
    SaveSlotScreens.saveHeader = &SaveHeader;
    SaveSlotScreens.loadHeader = &LoadHeader;
    SaveSlotScreens.selectCampaignLoad = &SelectCampaignLoad;
}
