/*
 * Fills the work folder with the files one mission runs on, copied from the data folder under
 * fixed names such as building.txt and ai.npl. The three Move_ functions choose the sources by
 * side, mission number and, in Move_GameData, the network flag; the copy helpers do the rest. No
 * failure is returned to the caller: a source that cannot be opened or a target that cannot be
 * written ends the program. Move_StrategyData passes its object list through two filters, own side
 * first, which between them read CurrentArea, AreaStatus and the campaign's availability tables.
 */
#include "game/shared/staging.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/maths/maths.h"
#include "game/shared/game.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"

namespace {

constexpr const char* kStagingModule = "gamebeg";

// The abort keeps the noreturn promise even if Error_Handler comes back, so callers need no code
// after a failure.
[[noreturn]] void Fatal(const char* text)
{
    Error_Handler(text, 1, ERROR_PLACE(kStagingModule));
    std::abort();
}

// Names the error texts use for each stager and file.
[[noreturn]] void Fail(const char* stager, const char* what)
{
    char text[160];
    std::snprintf(text, sizeof text, " Unable to open a file in %s function  %s", stager, what);
    Fatal(text);
}

[[noreturn]] void FailWrite(const char* stager, const char* what, const std::string& why)
{
    char text[224];
    std::snprintf(text, sizeof text, " Unable to write a file in %s function  %s: %s", stager, what, why.c_str());
    Fatal(text);
}

// With a word given, the pattern must take it first and the number second; without one only the
// number is passed. Arguments a pattern does not use are ignored, so patterns with no number work
// too. cost_%02d.txt with 3 gives cost_03.txt.
std::string Source(const char* pattern, const char* a = nullptr, int32_t n = 0)
{
    char relative[128];
    if (a)
        std::snprintf(relative, sizeof relative, pattern, a, n);
    else
        std::snprintf(relative, sizeof relative, pattern, n);
    return std::string(Game.DataPath) + relative;
}

// Adds the backslash itself, while the patterns given to Source begin with their own.
std::string Target(const char* name) { return std::string(Game.WorkPath) + "\\" + name; }

const char* SideWord() { return Game.Side == 1 ? "human" : "alien"; }

// A staged file is written whole or not at all (File_OpenWhole): the old one stays until
// the close has the new one on the disc. A full disc or a folder that cannot be written
// shows at the close, and is fatal there, so that no mission runs on a part of a file.
void CloseTarget(YRL_File* out, bool written, const char* stager, const char* what)
{
    const std::string why = File_CloseWhole(out, written, "the work folder");
    if (!why.empty())
        FailWrite(stager, what, why);
}

// A target opened to be written whole; one that cannot be (the work folder is gone or
// is no folder) ends the program saying why.
YRL_File* OpenTarget(const std::string& to, const char* stager, const char* what)
{
    // Cleared first so that an old error is not blamed for this open; still zero afterwards means
    // there is no reason to quote.
    errno = 0;
    YRL_File* out = File_OpenWhole(to.c_str());
    // Saved at once, since a later library call may change errno.
    const int error = errno;
    if (!out)
        FailWrite(stager, what, error != 0 ? File_WriteErrorText(error, "the work folder") : "it cannot be made");
    return out;
}

struct Files {
    YRL_File* in = nullptr;
    YRL_File* out = nullptr;
};

// Opens the source before the target, so a missing source ends the program before a new target is
// begun. A returned pair has both files open, and the caller must close them.
Files OpenBoth(const std::string& from, const std::string& to, bool binary, const char* stager, const char* what)
{
    Files f;
    f.in = File_Open(from.c_str(), binary ? "rb" : "r");
    if (!f.in)
        Fail(stager, what);
    f.out = OpenTarget(to, stager, what);
    return f;
}

void CopyText(const std::string& from, const std::string& to, const char* stager, const char* what)
{
    const Files f = OpenBoth(from, to, false, stager, what);
    char line[256];
    bool written = true;
    // The flag is tested before the next read, so the first failed write ends the copy and
    // CloseTarget is told that the file is not complete.
    while (written && File_GetString(line, sizeof line, f.in))
        written = File_PutString(line, f.out) == 0;
    File_Close(f.in);
    CloseTarget(f.out, written, stager, what);
}

void CopyBinary(const std::string& from, const std::string& to, const char* stager, const char* what)
{
    const Files f = OpenBoth(from, to, true, stager, what);
    std::array<uint8_t, 4096> buffer;
    int32_t n;
    bool written = true;
    // A block may be short: a 5000-byte file goes as 4096 and 904 bytes, and the next read gives 0
    // and ends the loop. Writing fewer bytes than were read counts as a failure.
    while (written && (n = File_Read(buffer.data(), 1, static_cast<int32_t>(buffer.size()), f.in)) > 0)
        written = File_Write(buffer.data(), 1, n, f.out) == n;
    File_Close(f.in);
    CloseTarget(f.out, written, stager, what);
}

// A whole text file through the file layer; false when it cannot be opened.
bool ReadText(const std::string& name, std::string& text)
{
    YRL_File* in = File_Open(name.c_str(), "r");
    if (!in)
        return false;
    char line[256];
    // Pieces are added to what text already holds, so callers pass an empty string.
    while (File_GetString(line, sizeof line, in))
        text += line;
    File_Close(in);
    return true;
}

// A write that fails, or a file that cannot be made, is fatal.
void WriteText(const std::string& name, const std::string& text, const char* stager, const char* what)
{
    YRL_File* out = OpenTarget(name, stager, what);
    const auto size = static_cast<int32_t>(text.size());
    // An empty text makes an empty file: the write is skipped and that counts as success.
    CloseTarget(out, text.empty() || File_Write(text.data(), 1, size, out) == size, stager, what);
}

// Lines of a text, each with its line end; a last line without one stays so.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // The line end belongs to the line before it: "a\nb" gives "a\n" and "b", and an empty
        // text gives no lines.
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// Up to seven blank-separated words; missing ones are a single blank.
std::array<std::string, 7> Words(const std::string& line)
{
    std::array<std::string, 7> w;
    // The blank filler matches none of the headings or orders compared later, so a short line
    // needs no length test.
    w.fill(" ");
    size_t n = 0, at = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (n < w.size()) {
        while (at < line.size() && blank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        const size_t start = at;
        while (at < line.size() && !blank(line[at]))
            ++at;
        // Words past the seventh are ignored, and a long word is cut to 79 characters.
        w[n++] = line.substr(start, std::min<size_t>(at - start, 79));
    }
    return w;
}

bool Same(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// True when the name is an available campaign object of the side.
bool EnemyObjectAvailable(const std::string& name, int32_t side)
{
    // Name, side and availability must hold in the same entry, so the search goes on past one that
    // matches by name alone. Upper and lower case count as different.
    for (int32_t i = 0; i < kCampaignObjects; ++i)
        if (name == CampaignObjectNames[static_cast<size_t>(i)] && CampaignObjectSides[static_cast<size_t>(i)] == side &&
            CampaignAvail[static_cast<size_t>(i)])
            return true;
    return false;
}

}  // namespace

// Drops the player's own objects from the list. keep starts at 1, so lines ahead of the first SIDE
// line are written. The own side's SIDE line sets it to 0, and from there only headings and the
// power plant's line pass, until another side's SIDE line may set it to 1 again. A SIDE line is
// itself written under either value and takes effect from the next line on.
std::string Staging_FilterOwnSide(const std::string& olist)
{
    const bool human = Game.Side == 1;
    const char* own = human ? "humans" : "aliens";
    // CurrentArea counts from 1 while AreaStatus counts from 0; outside the range the state is
    // taken as 0.
    const uint8_t area = CurrentArea >= 1 && CurrentArea <= kCampaignAreas ? AreaStatus[CurrentArea - 1u].State : 0;
    int32_t keep = 1;
    std::string out;
    for (const std::string& line : Lines(olist)) {
        std::array<std::string, 7> w = Words(line);
        // The power plant's line is written once. Written again by the keep rule below,
        // as the stager first did, its key would stand twice and stop the level's load.
        if ((human && w[0] == "HPower") || (!human && w[0] == "APower")) {
            out += line;
        } else if (keep == 1) {
            // These three orders become Guard, and the line is rebuilt from its seven words with
            // single blanks: "X  5 9 0 1 0 Hunt" becomes "X 5 9 0 1 0 Guard". The new word brings
            // the line end with it, because Words has cut the old one off.
            if (w[6] == "Rampage" || w[6] == "Hunt" || w[6] == "Seek") {
                w[6] = "Guard\n";
                out += w[0] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + " " + w[5] + " " + w[6];
            } else {
                out += line;
            }
        } else if (w[0] == "OBJECTS" || w[0] == "BUILDINGS" || w[0] == "SIDE") {
            out += line;
        }
        if (w[0] == "SIDE") {
            if (Same(w[3], own)) {
                keep = 0;
            } else if (keep == 0) {
                keep = 1;
                // For the human side, objects listed after its own section come back only when the
                // area's state is 1 or 3; otherwise keep stays 0.
                if (human && area != 1 && area != 3)
                    keep = 0;
            }
        }
    }
    return out;
}

// Thins out the enemy's objects. A stretch opens after a SIDE line whose fourth word is exactly
// the enemy's name in capitals; text outside a stretch passes unchanged.
std::string Staging_FilterEnemySide(const std::string& olist)
{
    const bool human = Game.Side == 1;
    const char* enemy = human ? "ALIENS" : "HUMANS";
    const int32_t enemySide = human ? 2 : 1;
    bool stretch = false;
    std::string out;
    for (const std::string& line : Lines(olist)) {
        const std::array<std::string, 7> w = Words(line);
        if (stretch) {
            // The next heading closes the stretch and is kept; until then a line passes only if
            // its first word is an available object of the enemy side.
            if (w[0] == "SIDE" || w[0] == "BUILDINGS" || w[0] == "OBJECTS") {
                stretch = false;
                out += line;
            } else if (EnemyObjectAvailable(w[0], enemySide)) {
                out += line;
            }
            continue;
        }
        out += line;
        if (w[0] == "SIDE" && w[3] == enemy)
            stretch = true;
    }
    return out;
}

// Returns only when all seven files are staged. In a network game the object list alone depends on
// the mission, and the AI file alone on the side.
void Move_GameData(int32_t mission)
{
    const char* s = "Move_GameData";
    const char* side = SideWord();
    if (Game.NetworkOn) {
        CopyText(Source("\\building\\netbuild\\netbuild.txt"), Target("building.txt"), s, "BUILDING.TXT");
        CopyText(Source("\\olist\\network\\olist_%02d.txt", nullptr, mission), Target("olist.txt"), s, "OLIST");
        CopyText(Source("\\cost\\netcost\\cost_01.txt"), Target("cost.txt"), s, "COST");
        CopyText(Source("\\cost\\netcost\\aacost01.txt"), Target("aa_costs.txt"), s, "AACOST");
        CopyText(Source("\\netlocal\\local_01.txt"), Target("local.txt"), s, "LOCAL");
        CopyBinary(Source("\\ai\\network\\net%s.npl", side), Target("ai.npl"), s, "AI");
        CopyText(Source("\\sliders\\netslide.txt"), Target("slider.txt"), s, "SLIDER");
        return;
    }
    CopyText(Source("\\building\\%s\\build_%02d.txt", side, mission), Target("building.txt"), s, "BUILDING.TXT");
    CopyText(Source("\\olist\\%s\\olist_%02d.txt", side, mission), Target("olist.txt"), s, "OLIST");
    CopyText(Source("\\cost\\%s\\cost_%02d.txt", side, mission), Target("cost.txt"), s, "COST");
    // Read from the alien folder for both sides; only the mission number varies.
    CopyText(Source("\\cost\\alien\\aacost%02d.txt", nullptr, mission), Target("aa_costs.txt"), s, "AACOST");
    CopyText(Source("\\local\\local_%02d.txt", nullptr, mission), Target("local.txt"), s, "LOCAL");
    CopyBinary(Source("\\ai\\%s\\ai_%02d.npl", side, mission), Target("ai.npl"), s, "AI");
    CopyText(Source("\\sliders\\slide_%02d.txt", nullptr, mission), Target("slider.txt"), s, "SLIDER");
}

// Stages the files a network game shares but no object list, so an olist.txt already in the work
// folder stays as it is.
void Move_BuildData()
{
    const char* s = "Move_BuildData";
    CopyText(Source("\\building\\netbuild\\netbuild.txt"), Target("building.txt"), s, "BUILDING.TXT");
    CopyText(Source("\\cost\\netcost\\cost_01.txt"), Target("cost.txt"), s, "COST");
    CopyText(Source("\\cost\\netcost\\aacost01.txt"), Target("aa_costs.txt"), s, "AACOST");
    CopyText(Source("\\netlocal\\local_01.txt"), Target("local.txt"), s, "LOCAL");
    CopyBinary(Source("\\ai\\network\\net%s.npl", SideWord()), Target("ai.npl"), s, "AI");
    CopyText(Source("\\sliders\\netslide.txt"), Target("slider.txt"), s, "SLIDER");
}

// Stages no cost.txt, aa_costs.txt or local.txt: whatever the work folder holds under these names
// is left in place.
void Move_StrategyData(int32_t mission)
{
    const char* s = "Move_StrategyData";
    const char* side = SideWord();
    CopyText(Source("\\building\\%s\\strbuild.txt", side), Target("building.txt"), s, "BUILDING.TXT");
    std::string olist;
    if (!ReadText(Source("\\olist\\%s\\strategy\\olist_%02d.txt", side, mission), olist))
        Fail(s, "OLIST");
    const std::string temp = Staging_FilterOwnSide(olist);
    // The first filter's result goes through temp.txt and is read back before the second filter
    // runs.
    WriteText(Target("temp.txt"), temp, s, "OLIST");
    std::string staged;
    if (!ReadText(Target("temp.txt"), staged))
        Fail(s, "OLIST");
    WriteText(Target("olist.txt"), Staging_FilterEnemySide(staged), s, "OLIST");
    // Drawn even when blank replaces the choice below, so a call takes one number from the
    // generator either way.
    const int32_t r = Maths_Random() % 3;
    static constexpr const char* kHuman[3] = {"humane", "humanm", "humanh"};
    static constexpr const char* kAlien[3] = {"aliene", "alienm", "alienh"};
    const char* ai = Game.Side == 1 ? kHuman[r] : kAlien[r];
    const uint8_t area = CurrentArea >= 1 && CurrentArea <= kCampaignAreas ? AreaStatus[CurrentArea - 1u].State : 0;
    // State 0, which also stands for a CurrentArea out of range, and state 1 give the human side
    // the blank AI file.
    if (Game.Side == 1 && (area == 0 || area == 1))
        ai = "blank";
    CopyBinary(Source("\\ai\\strategy\\%s.npl", ai), Target("ai.npl"), s, "AI");
    CopyText(Source("\\sliders\\slide_%02d.txt", nullptr, mission), Target("slider.txt"), s, "SLIDER");
}

