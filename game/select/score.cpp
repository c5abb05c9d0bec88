/*
 * Turns a finished mission's results.txt and a side's points list into the series score, and
 * decides whether the series goes on. Debrief_ReadResults fills the tallies, the summary and
 * ScorePlayer, while Debrief_ReadScoreFile fills TypePoints under the same type indices. The
 * debriefing then walks the counted player's row with CountType and CountDone, and Front_NextLevel
 * adds what that walk has not reached. The tallies must be cleared before the results are read,
 * because the reader merges into them. Changes to the score here go through Score_Add, which holds
 * it in range.
 */
#include "game/select/score.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/draw/draw.h"
#include "engine/file/file.h"
#include "engine/portals/portals.h"
#include "game/shared/game.h"
#include "game/shared/shownname.h"
#include "game/intro/frontend.h"
#include "game/select/lines.h"

BattleSummaryRecord BattleSummary;
std::array<std::array<DebriefTally, kDebriefHumanTypes>, kDebriefPlayers> HumanTallies{};
std::array<std::array<DebriefTally, kDebriefAlienTypes>, kDebriefPlayers> AlienTallies{};
std::array<uint8_t, kDebriefPlayers> PlayerKinds{};
std::array<uint8_t, kDebriefPlayers> HitAverages{};
uint8_t ScorePlayer = kDebriefNone;
// Shared by both sides: the index is a human or an alien type depending on the side last given to
// Debrief_ReadScoreFile, so the points and the counted row must belong to the same side. The 16
// alien types fill only the front part.
std::array<uint16_t, kDebriefHumanTypes> TypePoints{};
uint8_t CountType = kDebriefNone;
uint8_t CountDone = 0;

// A type's position here is its index in HumanTallies and TypePoints and also its turn in the
// count, so moving an entry changes the order in which types are counted.
const std::array<DebriefType, kDebriefHumanTypes> DebriefHumanTypes = {{
    {"HumanBazooka", "bazooka.flc"},
    {"HumanFThrower", "flame.flc"},
    {"HumanGrenade", "grenade.flc"},
    {"HumanTrooper", "troop.flc"},
    {"HumanSpy", "spy.flc"},
    {"HumanMortar", "mortar.flc"},
    {"HumanPurify", "purify.flc"},
    {"HumanBuilder", "builder.flc"},
    {"HumanTank", "tank1.flc"},
    {"HumanCannonTank", "tank3.flc"},
    {"HumanFTank", "tank2.flc"},
    {"HumanHarrier", "harrier.flc"},
    {"HumanJeep", "jeep.flc"},
    {"HumanShip", "boat.flc"},
    {"HumanBike", "bike.flc"},
    {"HumanSAM", "sam.flc"},
    {"HumanGunTower", "guntower.flc"},
    {"HumanBunker", "bunker.flc"},
    {"Cottage", "cottage.flc"},
    {"Chapel", "chapel.flc"},
    {"Barracks", "barrack.flc"},
    {"HPower", "elec.flc"},
    {"Factory", "factory.flc"},
    {"HComms", "comms.flc"},
    {"Launcher", "satl.flc"},
    {"HeliPad", "helipad.flc"},
    {"HumanHeli", "heli.flc"},
    {"AirPurify", "airpurif.flc"},
    {"GEOLOGICAL_SATELLITE", "com.flc"},
    {"WEATHER_SATELLITE", "wsat.flc"},
    {"LASER_SATELLITE", "lsat.flc"},
}};

const std::array<DebriefType, kDebriefAlienTypes> DebriefAlienTypes = {{
    {"AlienLaserMan", "alrerote.flc"},
    {"AlienSulphurMan", "alrerote.flc"},
    {"AlienGunTower", "turerote.flc"},
    {"AlienTank", "pulsrote.flc"},
    {"AlienMineLayer", "mlayrote.flc"},
    {"AlienGlidder", "glidrote.flc"},
    {"AlienSentry", "sengrote.flc"},
    {"AlienSentryArd", "senorote.flc"},
    {"AlienSentryRArd", "senprote.flc"},
    {"AGen", "agenrote.flc"},
    {"APower", "powarote.flc"},
    {"AMine", "minerote.flc"},
    {"ASulphur", "sulfrote.flc"},
    {"AComms", "commrote.flc"},
    {"AStore", "storrote.flc"},
    {"AlienTank2", "ppulrote.flc"},
}};

namespace {

// Index of an exact type name in the side's table, -1 when it is not one of them.
int32_t ScoreTypeIndex(int32_t side, const std::string& name)
{
    if (side == 1) {
        for (size_t i = 0; i < DebriefHumanTypes.size(); ++i)
            if (name == DebriefHumanTypes[i].name)
                return static_cast<int32_t>(i);
    } else {
        for (size_t i = 0; i < DebriefAlienTypes.size(); ++i)
            if (name == DebriefAlienTypes[i].name)
                return static_cast<int32_t>(i);
    }
    return -1;
}

// A count of a results list; the tally has a byte for it, so more than 255 counts 255.
uint16_t ScoreCountByte(const std::string& word)
{
    const long v = std::strtol(word.c_str(), nullptr, 10);
    // Clamping keeps a count inside its own byte: 300 lost units would otherwise set a bit in the
    // remaining half of the tally. "300" gives 255, "-4" gives 0, and a word without digits gives
    // 0.
    return static_cast<uint16_t>(std::clamp<long>(v, 0, 255));
}

enum class ScoreList { ObjectsRemaining, Lost, BuildingsRemaining, Satellites };

struct ScoreResultsReader {
    YRL_File* file;
    std::string line;

    // An unterminated last line ends the reading just as the end of the file does, so an open
    // block stops there even without its "}".
    bool Next() { return Select_ReadLine(file, line) == SelectRead::Line; }

    // The lines of a list up to its "}".
    void List(int32_t p, int32_t side, ScoreList kind)
    {
        while (Next()) {
            const std::string w1 = Select_Word(line, 0);
            if (w1 == "}")
                return;
            // The list of a player without a row is still read to its "}", so that its entries are
            // not taken for lines of the enclosing block.
            if (p < 0)
                continue;
            const auto row = static_cast<size_t>(p);
            // A satellite line has its count in the second word and its kind in the third: a line
            // ending in "2 LASER" puts 0x0200 into the LASER_SATELLITE tally.
            if (kind == ScoreList::Satellites) {
                // Only human rows hold the satellite types.
                if (side != 1)
                    continue;
                const std::string what = Select_Word(line, 2);
                const char* type = what == "LASER"        ? "LASER_SATELLITE"
                                   : what == "WEATHER"    ? "WEATHER_SATELLITE"
                                   : what == "GEOLOGICAL" ? "GEOLOGICAL_SATELLITE"
                                                          : nullptr;
                const int32_t t = type ? ScoreTypeIndex(1, type) : -1;
                if (t >= 0)
                    HumanTallies[row][static_cast<size_t>(t)] |=
                        static_cast<DebriefTally>(ScoreCountByte(Select_Word(line, 1)) << 8);
                continue;
            }
            const int32_t t = ScoreTypeIndex(side, w1);
            if (t < 0)
                continue;
            DebriefTally& tally =
                side == 1 ? HumanTallies[row][static_cast<size_t>(t)] : AlienTallies[row][static_cast<size_t>(t)];
            switch (kind) {
            case ScoreList::ObjectsRemaining:
                // OR fills the high byte and keeps the losses in the low byte, so the remaining
                // and lost lists may come in either order. With 5 remaining and 2 lost the tally
                // becomes 0x0502.
                tally |= static_cast<DebriefTally>(ScoreCountByte(Select_Word(line, 1)) << 8);
                break;
            case ScoreList::Lost:
                tally |= ScoreCountByte(Select_Word(line, 1));
                break;
            case ScoreList::BuildingsRemaining:
                if (side == 1) {
                    // Human buildings come one line apiece, so three "Barracks" lines make 0x0300.
                    // The count stops at 255 because one more 0x100 would wrap the 16 bits and
                    // leave nothing remaining.
                    if ((tally >> 8) < 255)
                        tally = static_cast<DebriefTally>(tally + 0x100);
                } else {
                    // For aliens a line only marks the type as present: from a cleared tally, one
                    // line or several give a remaining count of 1.
                    tally |= 0x100;
                }
                break;
            case ScoreList::Satellites:
                break;
            }
        }
    }

    void General()
    {
        while (Next()) {
            const std::string w1 = Select_Word(line, 0);
            if (w1 == "}")
                return;
            const std::string w2 = Select_Word(line, 1);
            if (w1 == "LEVEL") {
                BattleSummary.level = static_cast<uint8_t>(std::atoi(w2.c_str()));
            } else if (w1 == "SILICON_LEFT") {
                BattleSummary.siliconLeft = static_cast<uint8_t>(std::atoi(w2.c_str()));
            } else if (w1 == "BATTLE_LENGTH") {
                // The record holds 9 characters; a longer word is cut there.
                std::memset(BattleSummary.battleLength, 0, sizeof BattleSummary.battleLength);
                // At most 9 of the 10 bytes are copied, so the last zero written by the memset
                // stays as the terminator.
                std::memcpy(BattleSummary.battleLength, w2.data(),
                            std::min(w2.size(), sizeof BattleSummary.battleLength - 1));
            }
        }
    }

    // Reads one player's block up to its "}". RESOURCES_REMAINING is taken only once ScorePlayer
    // equals this player, so CURRENT_PLAYER has to stand before it in the block. SILICON_MINED is
    // summed over the alien players, which is why Debrief_ReadResults sets it to zero first.
    void Player(const std::string& number, const std::string& kind)
    {
        // A player number outside 0..7 has no row: its block is read past.
        char* end = nullptr;
        const long v = std::strtol(number.c_str(), &end, 10);
        // Comparing end with the start tells a missing number from a real 0; without it a bare
        // PLAYER line would be stored as player 0.
        const int32_t p = end != number.c_str() && v >= 0 && v < kDebriefPlayers ? static_cast<int32_t>(v) : -1;
        const int32_t side = kind == "HUMANS" ? 1 : 2;
        if (p >= 0)
            PlayerKinds[static_cast<size_t>(p)] = static_cast<uint8_t>(side);
        while (Next()) {
            const std::string w1 = Select_Word(line, 0);
            if (w1 == "}")
                return;
            const std::string w2 = Select_Word(line, 1);
            // The lists are tested before p < 0 because their nested blocks must be consumed for a
            // player without a row too; otherwise the "}" of the first list would end this block
            // early.
            if (w1 == "OBJECTS_REMAINING")
                List(p, side, ScoreList::ObjectsRemaining);
            else if (w1 == "OBJECTS_LOST" || w1 == "BUILDINGS_LOST")
                List(p, side, ScoreList::Lost);
            else if (w1 == "BUILDINGS_REMAINING")
                List(p, side, ScoreList::BuildingsRemaining);
            else if (w1 == "SATELLITES")
                List(p, side, ScoreList::Satellites);
            else if (p < 0)
                continue;
            else if (w1 == "CURRENT_PLAYER")
                ScorePlayer = static_cast<uint8_t>(p);
            else if (w1 == "RESOURCES_REMAINING" && ScorePlayer == p)
                BattleSummary.resourcesLeft = std::atoi(w2.c_str());
            else if (w1 == "HIT_POINT_AVERAGE")
                HitAverages[static_cast<size_t>(p)] = static_cast<uint8_t>(std::atoi(w2.c_str()));
            else if (w1 == "SILICON_MINED" && side == 2)
                BattleSummary.siliconMined = static_cast<uint8_t>(BattleSummary.siliconMined + std::atoi(w2.c_str()));
        }
    }
};

}  // namespace

void Debrief_ClearHumanTallies(uint8_t value)
{
    // The value goes into both bytes: 0 empties the tallies, while 255 gives 0xFFFF, which reads
    // as 255 remaining and 255 lost.
    for (auto& row : HumanTallies)
        row.fill(static_cast<DebriefTally>(value << 8 | value));
}

void Debrief_ClearAlienTallies(uint8_t value)
{
    for (auto& row : AlienTallies)
        row.fill(static_cast<DebriefTally>(value << 8 | value));
}

// Only ScorePlayer and the mined silicon are reset here. The tallies, PlayerKinds and the other
// summary fields keep their old values where the file does not mention them, so the caller
// prepares them beforehand. The result is 255 when no block was marked as the current player's.
int32_t Debrief_ReadResults(int32_t)
{
    const std::string path = std::string(Game.WorkPath) + "\\results.txt";
    YRL_File* file = File_Open(path.c_str(), "rt");
    if (!file)
        Select_Fatal("FAILED TO OPEN ( " + Game_ShownName(path) + " ) FILE");
    ScorePlayer = kDebriefNone;
    BattleSummary.siliconMined = 0;
    ScoreResultsReader reader{file, {}};
    while (reader.Next()) {
        const std::string w1 = Select_Word(reader.line, 0);
        if (w1 == "GENERAL")
            reader.General();
        else if (w1 == "PLAYER")
            reader.Player(Select_Word(reader.line, 1), Select_Word(reader.line, 2));
    }
    File_Close(file);
    return ScorePlayer;
}

void Debrief_ReadScoreFile(const char* name, int32_t side)
{
    YRL_File* file = File_Open(name, "rt");
    if (!file)
        Select_Fatal(std::string("FAILED TO OPEN ( ") + name + " ) FILE");
    const char* header = side == 1 ? "HUMAN" : "ALIEN";
    std::string line;
    bool more = true;
    for (;;) {
        const SelectRead r = Select_ReadLine(file, line);
        if (r == SelectRead::None) {
            more = false;
            break;
        }
        if (Select_Word(line, 0) == header) {
            // A header on an unterminated last line has no section after it, so the loop below is
            // skipped and the points keep their fill value.
            more = r == SelectRead::Line;
            break;
        }
        if (r == SelectRead::LastLine) {
            File_Close(file);
            return;
        }
    }
    // A type that the section does not list keeps 65535 points.
    TypePoints.fill(65535);
    while (more && Select_ReadLine(file, line) == SelectRead::Line) {
        const std::string w1 = Select_Word(line, 0);
        if (w1 == "HUMAN" || w1 == "ALIEN")
            break;
        const int32_t t = ScoreTypeIndex(side, w1);
        if (t >= 0)
            TypePoints[static_cast<size_t>(t)] =
                static_cast<uint16_t>(std::strtol(Select_Word(line, 1).c_str(), nullptr, 10));
    }
    File_Close(file);
}

// Steps the count cursor. With the row {0, 0x0300, 0, 0x0001}, 255 leads to 1, 1 to 3, and 3 back
// to 255. The last type is returned although none of its units remain: a loss alone makes the
// tally non-zero.
uint8_t Debrief_NextCountedType(std::span<const DebriefTally> row, uint8_t current, int32_t count)
{
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge limit,
    // and a count beyond the row is cut to the row's length.
    const size_t limit = std::min(row.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = current == kDebriefNone ? 0 : size_t{current} + 1; i < limit; ++i)
        if (row[i] != 0)
            return static_cast<uint8_t>(i);
    return kDebriefNone;
}

int32_t Debrief_CountedSide()
{
    // Also catches kDebriefNone, which would index past PlayerKinds. A row whose kind is neither 1
    // nor 2 gives 0, so the row and type lookups below come back empty.
    if (ScorePlayer >= kDebriefPlayers)
        return 0;
    const uint8_t kind = PlayerKinds[ScorePlayer];
    return kind == 1 || kind == 2 ? kind : 0;
}

// The span looks straight into the global tallies rather than at a copy, so clearing or rereading
// them changes what a caller holding it sees.
std::span<const DebriefTally> Debrief_CountedRow()
{
    switch (Debrief_CountedSide()) {
    case 1:
        return HumanTallies[ScorePlayer];
    case 2:
        return AlienTallies[ScorePlayer];
    default:
        return {};
    }
}

const DebriefType* Debrief_CountedTypeEntry(uint8_t index)
{
    const int32_t side = Debrief_CountedSide();
    if (side == 1 && index < kDebriefHumanTypes)
        return &DebriefHumanTypes[index];
    if (side == 2 && index < kDebriefAlienTypes)
        return &DebriefAlienTypes[index];
    return nullptr;
}

void Score_Add(int64_t amount)
{
    // The sum is made in 64 bits so that it cannot wrap before the clamp: 2147483000 + 10000 ends
    // at 2147483647.
    const int64_t score = int64_t{BattleSummary.missionScore} + amount;
    BattleSummary.missionScore = static_cast<int32_t>(std::clamp<int64_t>(score, 0, kMissionScoreMax));
}

// Moves the largest power of ten that fits, up to 10000. From 2345 the steps are 1000 twice, 100
// three times and 10 four times; the tenth call finds 5, moves nothing and returns 255. Those last
// units stay in resourcesLeft for Front_NextLevel. A zero or negative amount returns 255 at once.
int32_t Debrief_CountResources()
{
    int32_t& left = BattleSummary.resourcesLeft;
    const int32_t step = left >= 10000 ? 10000 : left >= 1000 ? 1000 : left >= 100 ? 100 : left >= 10 ? 10 : 0;
    if (step == 0)
        return 255;
    left -= step;
    Score_Add(step);
    return left == 0 ? 255 : 0;
}

// Settles the mission, so it must run once for each: the money is zeroed once added, but CountType
// and CountDone stay put, and a second call would add the uncounted types again and, after a win,
// raise SeriesLevel again.
void Front_NextLevel()
{
    EndState = 0;
    const bool missions = Game.GameMode == 0;
    if (Game.MissionResult == 1 && missions) {
        ++SeriesLevel;
        // The level is raised first, so winning the last mission takes it one past MissionCount
        // and ends the series with EndState 2.
        if (SeriesLevel > MissionCount)
            EndState = 2;
    }
    if (Game.MissionResult == 2 && missions && Game.MissionFlag == 0)
        EndState = -1;
    if (Game.MissionResult == 3 && missions && Game.MissionFlag == 0) {
        EndState = -1;
        // Turning 3 into 2 before the test below means that this result still collects the
        // outstanding score; a result that stays 3 adds nothing.
        Game.MissionResult = 2;
    }
    if (Game.MissionResult != 3) {
        Score_Add(BattleSummary.resourcesLeft);
        BattleSummary.resourcesLeft = 0;
        const std::span<const DebriefTally> row = Debrief_CountedRow();
        const auto count = static_cast<int32_t>(row.size());
        if (CountType != kDebriefNone && CountType < row.size()) {
            // The current type may be partly counted, so only the rest is added: a tally of 0x0502
            // with CountDone 2 adds 3 times its points. The types after it are added whole, those
            // before it are taken as already scored, and a CountType of 255 means nothing is
            // outstanding.
            Score_Add(int64_t{(row[CountType] >> 8) - CountDone} * TypePoints[CountType]);
            for (uint8_t t = Debrief_NextCountedType(row, CountType, count); t != kDebriefNone;
                 t = Debrief_NextCountedType(row, t, count))
                Score_Add(int64_t{row[t] >> 8} * TypePoints[t]);
        }
    }
    if (Game.Side == 1 && CurrentPortal >= 0) {
        Draw_SetColour(0, 0, 1);
        Draw_BoxFill(144, 177, 304, 277);
    }
}
