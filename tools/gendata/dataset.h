#pragma once
// The game's data set as the generator builds it: the archive libraries and the loose
// files of the game folder, written out in one go. Every part of the game that reads
// data adds its own files (see BuildDataSet).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/datawriters/level_writer.h"
#include "tools/datawriters/object_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace gendata {

class DataSet {
public:
    // The library of that file name ("QJ_DATA.WAD"), made empty on first use.
    datawriters::WadWriter& Library(const std::string& name);
    // A loose file or an empty folder at a path relative to the game folder ('/' between names).
    void AddFile(const std::string& relative, std::vector<uint8_t> bytes);
    void AddFile(const std::string& relative, const std::string& text);
    void AddFolder(const std::string& relative);

    // The library file's bytes, packed once and kept until the library is changed:
    // tests write the same set into many folders. Empty for a library the set lacks.
    const std::vector<uint8_t>& LibraryBytes(const std::string& name) const;

    // Writes everything into the folder (made when missing; files of the set are
    // replaced, nothing else is touched). False with a message on failure.
    bool Write(const std::filesystem::path& folder, std::string& error) const;

private:
    std::map<std::string, datawriters::WadWriter> libraries_;
    mutable std::map<std::string, std::vector<uint8_t>> built_;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::set<std::string> folders_;
};

// Where the generated desktop.txt starts the game: straight in mission 1 (INTRO OFF 1) on
// the human or the alien side, or at the front end's menus.
enum class StartAt { Mission, FrontEnd, AlienMission };

// The developer configuration desktop.txt for a start.
std::string DesktopText(StartAt start);

// What start-up reads: the seven libraries, country.ini, desktop.txt and the work folder.
void AddStartup(DataSet& set, StartAt start = StartAt::Mission);

// Building types, a base for each side, and the sprites all buildings share.
void AddBuildings(DataSet& set);

// The panel events, unit properties and power grid tables.
void AddPanelTables(DataSet& set);
// The numbered panel events 0..22 each have a flic "eventNN.flc" drawn with this caption.
constexpr int32_t kEventFlicCount = 23;
const char* EventCaption(int32_t n);
// The effect list and every sprite and palette the effects draw with.
void AddEffects(DataSet& set);
// The weapon list and the projectile sprites.
void AddWeapons(DataSet& set);
// What a mission's set-up reads itself: fonts, loading animations, sweep and dialog
// sprites, palettes and the button strip.
void AddMission(DataSet& set);

// The units: their animation sets and pictures, the type lists and a first mission's
// object lists.
void AddUnits(DataSet& set);
// The defensive guns, sentries and satellite rocket: their art, and their types for the
// type lists.
void AddGunUnits(DataSet& set);
std::vector<datawriters::DListType> GunTypes();
// The alien side's units: their pictures, the morph table, and their type lines, which
// the type lists carry after the trooper's.
void AddAlienUnits(DataSet& set);
std::vector<datawriters::DListType> AlienTypes();
// The aircraft and light vehicles: their art, and their types.
void AddAirUnitArt(DataSet& set);
std::vector<datawriters::DListType> AirUnitTypes();
// Where the human questions' YES and NO buttons (40 by 20) stand from the point they are
// drawn at: side by side, 8 apart, under it. Both pictures of each ("sats\sprites\" and
// "sats\sprites\icons\") have them: the sprite list keeps one picture a name, and a
// screen may be given the other's.
inline constexpr int32_t kYesNoOrigins[2] = {-44, 4};
// The mark on those buttons, a tick on YES and a cross on NO: one picture serves every
// language, so it holds no word; each question's own line names its keys.
inline bool YesNoMarkAt(bool yes, int32_t x, int32_t y)
{
    struct Stroke {
        int32_t x0, y0, x1, y1;
    };
    static constexpr Stroke kTick[2] = {{11, 10, 17, 15}, {17, 15, 29, 4}};
    static constexpr Stroke kCross[2] = {{13, 4, 27, 16}, {27, 4, 13, 16}};
    for (const Stroke& s : yes ? kTick : kCross) {
        // Within a pixel and a half of the stroke.
        const int64_t dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const int64_t along = std::clamp<int64_t>((x - s.x0) * dx + (y - s.y0) * dy, 0, dx * dx + dy * dy);
        const int64_t len2 = dx * dx + dy * dy;
        const int64_t px = (x - s.x0) * len2 - along * dx, py = (y - s.y0) * len2 - along * dy;
        if (4 * (px * px + py * py) <= 9 * len2 * len2)
            return true;
    }
    return false;
}
// The missions of the series chosen in the menus, on either side; desktop.txt declares
// their number (QJ_LEVELS), and the set holds the files of each.
inline constexpr int32_t kSeriesMissions = 3;
// A mission's object list for a side (mission 1 is also the developer start's): the
// player's squad and the computer's, each by its power plant; the computer's squad
// grows from mission to mission.
std::string SeriesMissionObjects(bool humanSide, int32_t mission);
// A network level's object list: places for four players of each side.
std::string NetworkMissionObjects(int32_t level);
// Every unit kind the type lists define, in their order: the loading list names them
// all, so each kind's pictures are loaded before play.
std::vector<std::string> UnitKindNames();
// The files staging copies for each mission of the series, and the work folder as staged
// for mission 1.
void AddStagedMission(DataSet& set, StartAt start = StartAt::Mission);
// The work folder as staging leaves it for mission 1 of a side, by file name.
std::map<std::string, std::vector<uint8_t>> StagedWorkFiles(bool humanSide);

// What the master price list sells, in its order: name, type, side, price, sell value,
// icon (the sprite's base name under desktop\icons, empty for none), the icon's label
// and the description.
struct SoldThing {
    const char* name;
    const char* type;
    const char* side;
    const char* price;
    const char* sell;
    const char* icon;
    const char* label;
    const char* description;
};
std::vector<SoldThing> SoldThings();

// The human quit question of a language (0 English .. 4 Italian), a sprite file.
std::vector<uint8_t> HumanQuitQuestion(int32_t language);

// The desktop pictures of both sides: status words, panel buttons and pages, menu marks.
void AddMissionArt(DataSet& set);
// The desktops' backgrounds, gauge, panel pieces, side windows and panel places.
void AddDesktopArt(DataSet& set);
// Level 1: maps.txt, its block map, blocks and collision map, and the terrain's sprites.
void AddLevel(DataSet& set);
// No rock where the missions are fought, west of the river.
void ClearBattleGround(datawriters::LevelSpec& level);
// Adds a writer's files as loose files of the set, with '/' between the names.
void AddLoose(DataSet& set, const std::vector<datawriters::DataFile>& files);
// The small battlefields of the campaign's other levels; returns their maps.txt sections.
std::string AddCampaignLevels(DataSet& set);
// The campaign missions' object lists.
void AddCampaignMissions(DataSet& set);
// The human campaign desktop's pictures, flics, sprites and samples.
void AddSatsArt(DataSet& set);
// The sample lists and a tone for every sample number.
void AddSounds(DataSet& set);

// The briefing and debriefing screens: buttons, decorations, animations, unit flics,
// fonts, voices, the mission texts, score.txt and the cut-scene playlists.
void AddBriefingArt(DataSet& set);

// A console level of level 1 for the level editor.
void AddConsoleLevel(DataSet& set);

// The recorded demo (kDemoFile) and its input frames; desktop.txt names it in a
// commented-out PLAY line.
inline constexpr const char* kDemoFile = "demo.rec";
std::vector<uint8_t> DemoRecording();
void AddDemo(DataSet& set);

// The campaign's table files: area tables, research files, extras, map sizes, the alien
// research file, the counterpart files and the master ability cost file.
void AddCampaignData(DataSet& set);

// The alien campaign's desk, globe views, advisor and research screen: pictures,
// sprites, font, samples and flics.
void AddAlienArt(DataSet& set);
// The front end's logo, menu, side screen, fonts, pictures and sounds, and the second
// disc's marker.
void AddFrontEnd(DataSet& set);
// The save slot screens' boxes, question boxes and placeholder.
void AddSlotArt(DataSet& set);
// The network lobby's backgrounds, buttons, title plate, level box and list windows.
void AddLobbyArt(DataSet& set);

// The whole data set, the same bytes on every run.
DataSet BuildDataSet(StartAt start = StartAt::Mission);

// The end of a campaign: desktop pictures, disc prompts, briefing flics, end movies,
// the second disc's marker and the game-over voices.
void AddCampaignRules(DataSet& set);

}  // namespace gendata
