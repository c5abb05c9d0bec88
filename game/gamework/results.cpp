/*
 * Reads the results.txt of a mission from the work folder and carries it into the campaign's
 * state. The file is first turned into a tree of lines and blocks, which the later steps search by
 * key. The human and alien sides each have an entry point: both take the GENERAL block, then the
 * players' blocks, then move meters and loss counts by Game.MissionResult, and only then decide
 * whether the campaign is over. The end check must stay last, because ending the campaign
 * overwrites Game.MissionResult. Area numbers start at 1 here, while the area tables are indexed
 * from 0.
 */
#include "game/gamework/results.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/campaignend.h"
#include "game/gamework/clock.h"
#include "game/shared/frontstate.h"
#include "game/shared/alienresearch.h"
#include "game/shared/desktoptext.h"
#include "game/shared/shownname.h"

namespace {

// One line of results.txt and the block that follows it.
struct ResultsNode {
    // Every node below the root has at least one word, as blank lines are never added, so the
    // searches may read words[0] without a check.
    std::vector<std::string> words;
    // Filled only when a '{' follows the line. A line without a block simply has no children.
    std::vector<ResultsNode> block;
};

// Splits at blanks and line ends without a limit on words or their length. A brace is noticed by
// the reader only when it stands as a word of its own at the start of a line.
std::vector<std::string> ResultsWords(const char* line)
{
    std::vector<std::string> words;
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            return words;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        words.emplace_back(start, p);
    }
}

// The file as a tree of blocks; a '}' without its '{' is ignored and a block still
// open at the end of the file ends there. The readers take each key inside the block
// the writer puts it in. Following the lines with a reading flag that the closing of
// an OBJECTS_REMAINING block turns, as the first readers did, reads the computer
// player's lists as the player's own once a block is missing or doubled.
ResultsNode ResultsRead()
{
    char path[kGamePathSize + 32];
    std::snprintf(path, sizeof path, "%s\\results.txt", Game.WorkPath);
    YRL_File* file = File_Open(path, "r");
    if (!file) {
        const std::string text = "FAILED TO OPEN ( " + Game_ShownName(path) + " ) FILE";
        Error_Handler(text.c_str(), 1, ERROR_PLACE("gamework"));
        std::exit(1);
    }
    ResultsNode root;
    // The stack of blocks being filled, innermost last. Adding a line can move the other lines of
    // the same block in memory, but none of those is on the stack at that moment, so the pointers
    // stay valid.
    std::vector<ResultsNode*> open{&root};
    char line[256];
    while (File_GetString(line, sizeof line, file)) {
        if (line[0] == '#')
            continue;
        std::vector<std::string> words = ResultsWords(line);
        if (words.empty())
            continue;
        ResultsNode* top = open.back();
        if (words[0] == "{") {
            // A '{' belongs to the line added last in the current block. After "PLAYER" and "{",
            // the lines up to "}" become children of that PLAYER line.
            if (!top->block.empty())
                open.push_back(&top->block.back());
        } else if (words[0] == "}") {
            // The root is never taken off, so there is always a block to add to.
            if (open.size() > 1)
                open.pop_back();
        } else {
            top->block.push_back({std::move(words), {}});
        }
    }
    File_Close(file);
    return root;
}

// Gives the first match among these nodes and does not look into their blocks. The pointer leads
// into the tree, which has to outlive it.
const ResultsNode* ResultsFind(const std::vector<ResultsNode>& nodes, const char* key)
{
    for (const ResultsNode& n : nodes)
        if (n.words[0] == key)
            return &n;
    return nullptr;
}

// A missing word or one that is not a number reads as 0, so callers cannot tell that from a
// written 0.
int32_t ResultsNumber(const ResultsNode& n, size_t index)
{
    return index < n.words.size() ? static_cast<int32_t>(std::strtol(n.words[index].c_str(), nullptr, 10)) : 0;
}

bool ResultsHas(const ResultsNode& player, const char* key) { return ResultsFind(player.block, key) != nullptr; }

// A null flag or race sets no condition. The flag is a line inside the player's block, while the
// race is the third word of the PLAYER line itself.
const ResultsNode* ResultsPlayer(const ResultsNode& root, const char* flag, const char* race)
{
    for (const ResultsNode& n : root.block)
        if (n.words[0] == "PLAYER" && (!flag || ResultsHas(n, flag)) &&
            (!race || (n.words.size() > 2 && n.words[2] == race)))
            return &n;
    return nullptr;
}

// Turns a mission's area number into its record, or null when the number is outside 1..kAreaRows,
// so callers have to test it.
AreaRecord* ResultsArea(int32_t area)
{
    return area >= 1 && area <= kAreaRows ? &CampaignAreas[static_cast<size_t>(area - 1)] : nullptr;
}

void ResultsGeneral(const ResultsNode& root, int32_t area)
{
    const ResultsNode* general = ResultsFind(root.block, "GENERAL");
    if (!general)
        return;
    for (const ResultsNode& n : general->block) {
        if (n.words[0] == "SILICON_LEFT") {
            if (AreaRecord* a = ResultsArea(area))
                a->SiliconLeft = ResultsNumber(n, 1);
        } else if (n.words[0] == "BATTLE_LENGTH" && n.words.size() > 1) {
            int32_t h = 0, m = 0, s = 0;
            // All three parts must be present or nothing is added. "1:20:05" puts 1 hour, 20
            // minutes and 5 seconds on the clock, which may for now exceed its normal ranges.
            if (std::sscanf(n.words[1].c_str(), "%d:%d:%d", &h, &m, &s) == 3) {
                // The clock's next tick carries them over.
                CampaignClock.Hours += h;
                CampaignClock.Minutes += m;
                CampaignClock.Elapsed += s;
            }
        }
    }
}

// The alien player's sulphur plant: standing, the area's cell becomes a source;
// destroyed, its plume turns into a fading trail.
void ResultsSulphur(const ResultsNode& aliens, int32_t area)
{
    if (!ResultsArea(area))
        return;
    const SulphurCellAt at = Campaign_AreaCell(area - 1);
    if (const ResultsNode* standing = ResultsFind(aliens.block, "BUILDINGS_REMAINING"))
        if (ResultsFind(standing->block, "ASulphur"))
            Campaign_StartPlume(at);
    // Handled after the standing plants, so when both blocks name the plant, the ending of the
    // plume is the last word.
    if (const ResultsNode* lost = ResultsFind(aliens.block, "BUILDINGS_LOST"))
        for (const ResultsNode& n : lost->block)
            if (n.words[0] == "ASulphur")
                Campaign_EndPlume(at);
}

// Raises each stock entry whose item has this name, and only when there is none appends a new one.
// An unknown name, or a new item for an area whose stock is full, adds nothing.
void ResultsAddStock(int32_t area, const std::string& name, int32_t count)
{
    if (area < 1 || area > kAreaRows)
        return;
    auto& stock = AreaStock[static_cast<size_t>(area - 1)];
    // A reference, so the append below also raises the area's stored count.
    uint8_t& used = AreaStockCount[static_cast<size_t>(area - 1)];
    auto raised = [count](int32_t entry) {
        // The quantity is held to the 16-bit range before it is packed again: 32760 plus 20
        // becomes 32767 instead of wrapping to a negative number.
        int32_t q = AreaStock_Quantity(entry) + count;
        q = q > INT16_MAX ? INT16_MAX : q < INT16_MIN ? INT16_MIN : q;
        return AreaStock_Entry(AreaStock_Item(entry), q);
    };
    bool found = false;
    for (int32_t i = 0; i < used && i < kAreaStockEntries; ++i) {
        int32_t& e = stock[static_cast<size_t>(i)];
        const int32_t item = AreaStock_Item(e);
        if (item < ManufactureItemCount && name == ManufactureItems[static_cast<size_t>(item)].Type) {
            e = raised(e);
            found = true;
        }
    }
    if (found)
        return;
    // Starts each new entry from quantity 0 and raises it, so the same limit applies. Each
    // catalogue item of this name gets an entry while there is room.
    for (int32_t j = 0; j < ManufactureItemCount && j < kResearchRows; ++j)
        if (name == ManufactureItems[static_cast<size_t>(j)].Type && used < kAreaStockEntries)
            stock[used++] = raised(AreaStock_Entry(j, 0));
}

// A null block means the file had none and adds nothing. Lines with a name but no count are passed
// over.
void ResultsAddBlockToStock(const ResultsNode* block, int32_t area)
{
    if (!block)
        return;
    for (const ResultsNode& n : block->block)
        if (n.words.size() > 1)
            ResultsAddStock(area, n.words[0], ResultsNumber(n, 1));
}

// Result 1 is a won campaign and 2 a lost one. It is stored before the end call and replaces the
// mission's own result, so anything that depends on the latter must be done earlier.
void ResultsEnd(int32_t result)
{
    EndState = 2;
    Game.MissionResult = static_cast<uint8_t>(result);
    CampaignEndCall();
}

bool ResultsEveryAreaLost()
{
    for (uint8_t lost : AreaLost)
        if (!lost)
            return false;
    return true;
}

}  // namespace

// The area's stock is replaced by what the mission left: it is emptied first and then refilled
// from two blocks of the file. Without the emptying, items taken into the mission would be counted
// twice.
void Results_ReadHuman(int32_t area)
{
    if (area >= 1 && area <= kAreaRows) {
        AreaStock[static_cast<size_t>(area - 1)].fill(0);
        AreaStockCount[static_cast<size_t>(area - 1)] = 0;
    }
    const ResultsNode root = ResultsRead();
    ResultsGeneral(root, area);

    if (const ResultsNode* me = ResultsPlayer(root, "CURRENT_PLAYER", nullptr)) {
        for (const ResultsNode& n : me->block) {
            if (n.words[0] == "RESOURCES_REMAINING" && Game.Side == 1) {
                if (AreaRecord* a = ResultsArea(area)) {
                    a->Funds = ResultsNumber(n, 1);
                    // Population follows directly from the funds: 50 left means 50000 people.
                    a->Population = static_cast<float>(a->Funds) * 1000.0f;
                }
            } else if (n.words[0] == "SATELLITES") {
                for (const ResultsNode& s : n.block) {
                    if (s.words[0] != "LAUNCHED" || s.words.size() < 3)
                        continue;
                    // An unknown satellite name becomes -1, which keeps the loop below from
                    // running.
                    const int32_t t = s.words[2] == "WEATHER" ? 0 : s.words[2] == "LASER" ? 1
                                    : s.words[2] == "GEOLOGICAL" ? 2 : -1;
                    const int32_t launched = ResultsNumber(s, 1);
                    // Adds one satellite per launch and stops at the campaign's maximum, so any
                    // launches beyond it are dropped.
                    for (int32_t k = 0; t >= 0 && k < launched && CampaignSatelliteCount < kMaxCampaignSatellites; ++k)
                        Campaign_AddSatellite(t);
                }
            }
        }
        ResultsAddBlockToStock(ResultsFind(me->block, "OBJECTS_REMAINING"), area);
    }
    // Free items go on top of the player's remaining objects. A type found in both blocks ends up
    // as one sum.
    ResultsAddBlockToStock(ResultsFind(root.block, "FREE_ITEMS_REMAINING"), area);

    if (const ResultsNode* aliens = ResultsPlayer(root, nullptr, "ALIENS")) {
        if (const ResultsNode* mined = ResultsFind(aliens->block, "SILICON_MINED")) {
            const int32_t n = ResultsNumber(*mined, 1);
            // Rounds down for both signs, where plain division would round a negative amount
            // towards zero: 40 mined adds 2, and -40 takes away 3.
            if (n != 0)
                CampaignMeter += n >= 0 ? n / 16 : -((-n + 15) / 16);
            // The alien meter is what the campaign meter lacks to 96, so 70 gives 26. It is taken
            // before the mission result moves the campaign meter below.
            AlienMeter = CampaignMeter >= 96 ? 0 : 96 - CampaignMeter;
        }
        ResultsSulphur(*aliens, area);
    }

    // A won mission lowers the meter by 10. Results 2 and 3 raise it by 10 and count towards the
    // six losses that end the campaign.
    if (Game.MissionResult == 1) {
        CampaignMeter -= 10;
    } else if (Game.MissionResult == 2 || Game.MissionResult == 3) {
        CampaignMeter += 10;
        ++MissionLossCount;
    }
    Campaign_UpdatePollution();

    // Both conditions must hold. When the funds were just read from the file, 30 left means 30000
    // people and the area survives, while 0 left loses it.
    if (const AreaRecord* a = ResultsArea(area); a && a->Funds <= 50 && a->Population <= 0.0f) {
        AreaLost[static_cast<size_t>(area - 1)] = 1;
        Sats_AreaReport(area - 1);
        Sats_ResetMessage(ReportLineCount);
    }
    // A campaign ends once: lost, it is not also won in the same call, which would run
    // the end sequence a second time and report the lost campaign won.
    if (ResultsEveryAreaLost() || MissionLossCount >= 6)
        ResultsEnd(2);
    else if (CampaignMeter <= 0)
        ResultsEnd(1);
}

// The alien side has no area stock to refill. Its outcome rests on the two meters, the lost areas
// and the count of lost missions.
void Results_ReadAlien(int32_t area)
{
    const ResultsNode root = ResultsRead();
    ResultsGeneral(root, area);

    // change records how far this mission moves CampaignMeter, so that the same movement can be
    // applied to AlienMeter further down.
    int32_t change = 0, mined = 0;
    if (const ResultsNode* me = ResultsPlayer(root, "CURRENT_PLAYER", nullptr)) {
        for (const ResultsNode& n : me->block) {
            if (n.words[0] == "RESOURCES_REMAINING") {
                const int32_t f = AlienSiliconStock;
                if (f != 0) {
                    CampaignMeter += 32;
                    change += 32;
                    // k is the full amount the silicon stock stands for, and the share still left
                    // is taken off the 32 points just added. A stock of 130 gives 30000; with
                    // 15000 left, d is 16 and the meter rises by 16 in all.
                    const auto k = static_cast<int32_t>(static_cast<double>(f) / 130.0 * 30000.0);
                    const int32_t left = ResultsNumber(n, 1);
                    const int32_t d =
                        left != 0 && k != 0 ? static_cast<int32_t>(static_cast<double>(left) / k * 32.0) : 0;
                    CampaignMeter -= d;
                    change -= d;
                    // The stock is used up here, so a second RESOURCES_REMAINING line finds 0 and
                    // moves nothing.
                    AlienSiliconStock = 0;
                    AlienResearch.tubeB = 0;
                }
            } else if (n.words[0] == "SILICON_MINED") {
                // Half the mined amount counts, rounded towards zero: 25 gives 12. It is only kept
                // here, because the meter must take the change above first.
                mined = ResultsNumber(n, 1) / 2;
            }
        }
    }
    if (const ResultsNode* aliens = ResultsPlayer(root, nullptr, "ALIENS"))
        ResultsSulphur(*aliens, area);

    // A campaign meter of 96 or more puts the alien meter at its limit outright. Otherwise it
    // moves by the mission's change and stops at 96.
    if (CampaignMeter >= 96)
        AlienMeter = 96;
    else
        AlienMeter = AlienMeter + change > 96 ? 96 : AlienMeter + change;
    // Mined silicon lowers the meter: 50 with 20 mined leaves 30. Mining as much as the meter
    // holds, or more, brings both meters to 0.
    if (mined < AlienMeter) {
        AlienMeter -= mined;
    } else {
        AlienMeter = 0;
        CampaignMeter = 0;
    }

    if (Game.MissionResult == 1) {
        if (area >= 1 && area <= kAreaRows)
            AreaLost[static_cast<size_t>(area - 1)] = 1;
    } else if (Game.MissionResult == 2 || Game.MissionResult == 3) {
        ++MissionLossCount;
    }
    // Returning here keeps the stored result of 1, which the reset below would erase, and prevents
    // a second ending in the same call.
    if (ResultsEveryAreaLost()) {
        ResultsEnd(1);
        return;
    }
    Game.MissionResult = 0;
    // The sixth lost mission lifts the meter over the limit of 96, so the check below ends the
    // campaign as lost even if mining had just emptied it.
    if (MissionLossCount >= 6)
        AlienMeter = 100;
    if (AlienMeter >= 96)
        ResultsEnd(2);
}
