// Building types from their definition files.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/file/safename.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/shared/game.h"
#include "game/shared/shownname.h"
#include "game/object/textline.h"

// Fills the building type table from text definitions and loads the sprites all buildings share.
// LoadBuildingDefs, reached through a pointer in BuildingRun, walks a directory list that ties
// type ids to folders. For a definition file that opens, it resets the type, reads its name in a
// first pass and, when the mission's own list holds that name, rewinds the file and lets DefReader
// read the rest. DefReader works line by line and remembers the current damage level and grid, so
// the order of keys in a file matters. Bad content ends the program through Refuse, which names
// the file and line.
BuildingSpriteSet BuildingSprites;
std::array<int32_t, 2> NoPowerModes{2, 2};
int32_t RadarRate13 = 0;
int32_t RadarRate11 = 0;

namespace {

constexpr const char* kModule = "building";
constexpr const char* kDirList = "build\\dir.txt";
// The footprint lives in a 16 x 16 grid of 32-unit cells.
constexpr int32_t kMaxFootprintUnits = 32 * kBuildingGrid;
// The construction picture is cut and shaded by timer x picture rows / construction
// time in 32 bits, and a picture has at most 65535 rows.
constexpr int32_t kMaxCreationTime = 32767;

// A definition the game cannot use ends the load, as a bad level file does: the report
// names the file, the line and what is wrong there.
[[noreturn]] void Refuse(const std::string& path, int32_t line, const std::string& what)
{
    // Game_ShownName turns the path into the form put before the player; the number is a line of
    // the file, counted from 1.
    const std::string text = "Bad building definition " + Game_ShownName(path) + " line " + std::to_string(line) +
                             ": " + what;
    Error_Handler(text.c_str(), 1, ERROR_PLACE(kModule));
    // The function is declared noreturn, so control must not reach its end even if the handler
    // were to return.
    std::abort();   // a fatal report does not come back
}

std::string Text(std::string_view s) { return std::string(s); }

// Patterns without a %d may be passed too: snprintf ignores the surplus argument, so n then has no
// effect.
int32_t LoadSprite(const char* pattern, int32_t n = 0)
{
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return Sprite_Load(name);
}

// Game.Side must be set before this runs. For a side other than 1 or 2 only NoPowerModes is
// written; the NoPower sprites and both radar rates keep the values they had.
void LoadSharedSprites()
{
    BuildingSpriteSet& s = BuildingSprites;
    if (Game.Side == 1) {
        s.NoPower = {LoadSprite("gfx\\power\\spark2"), LoadSprite("gfx\\power\\spark1")};
        NoPowerModes = {4, 2};
        RadarRate13 = 2;
        RadarRate11 = 16;
    } else if (Game.Side == 2) {
        s.NoPower = {LoadSprite("gfx\\power\\anopower"), LoadSprite("gfx\\power\\anopowe1")};
        NoPowerModes = {3, 3};
        RadarRate13 = 8;
        RadarRate11 = 2;
    } else {
        NoPowerModes = {2, 2};
    }
    static constexpr int32_t kScorchNumbers[kBuildingScorches] = {1, 2, 3, 6, 7};
    for (size_t i = 0; i < s.Scorch.size(); ++i)
        s.Scorch[i] = LoadSprite("sprites\\scorch%d", kScorchNumbers[i]);
    s.DeadSandbag = LoadSprite("build\\sandbags\\deadbag");
    // File numbers start at 1 and array indexes at 0, hence the + 1: SiliconPiece[0] comes from
    // sili0001. Flags and scaffold blocks are numbered the same way.
    for (size_t i = 0; i < s.SiliconPiece.size(); ++i)
        s.SiliconPiece[i] = LoadSprite("build\\astore\\sili%04d", static_cast<int32_t>(i) + 1);
    s.SandbagBlock = LoadSprite("build\\sandbags\\block");
    s.Crater = LoadSprite("build\\crater");
    s.Spanner = LoadSprite("desktop\\human\\spanner");
    for (size_t i = 0; i < s.Flag.size(); ++i)
        s.Flag[i] = LoadSprite("build\\flag\\flag%04d", static_cast<int32_t>(i) + 1);
    for (size_t i = 0; i < s.Scaffold.size(); ++i)
        s.Scaffold[i] = LoadSprite("gfx\\build\\scaffold\\block%d", static_cast<int32_t>(i) + 1);
}

// The match is exact, case included. A word that is missing or unknown gives kind 0, so a plain
// building needs no third word in the directory list.
int32_t KindOf(std::string_view word)
{
    if (word == "SANDBAG")
        return 3;
    if (word == "STATIC")
        return 2;
    if (word == "TREE")
        return 1;
    return 0;
}

// Puts a type back to defaults before its file is read, so frames and counts of an earlier load do
// not linger. Sprite slots get -1, the same value SpriteLine gives for no picture.
void ResetType(BuildingType& t, int32_t kind)
{
    t.EventCount.fill(0);
    for (auto& frames : t.EventFrames)
        frames.fill(-1);
    for (int32_t d = 0; d < kBuildingDamageLevels; ++d) {
        for (int32_t s = 0; s < kBuildingSections; ++s) {
            auto& frames = t.SectionFrames[static_cast<size_t>(d)][static_cast<size_t>(s)];
            for (size_t f = 0; f < 40; ++f)
                frames[f] = -1;
            t.SectionCount[static_cast<size_t>(d)][static_cast<size_t>(s)] = 0;
            // Mode 2 is also what Section stores when its line names neither COLORADD nor
            // COLORSUB.
            t.SectionMode[static_cast<size_t>(d)][static_cast<size_t>(s)] = 2;
        }
    }
    t.Main.fill(-1);
    t.Destroy = 0;
    t.Kind = kind;
    // Stays 0 for a type the mission's list does not hold; LoadBuildingDefs raises it just before
    // the full read.
    t.Loaded = 0;
    t.CreationTime = 0;
    // The same value as SIDE ALIEN, so a file without a usable SIDE line yields an alien type.
    t.Race = 2;
    t.FootprintRadius = 0;
    t.LostBySide.fill(0);
}

// Reads the keys of one definition file into its type; what cannot be used is
// refused with the line it stands on.
class DefReader {
public:
    // Keeps the file and the type by pointer and reference without owning them: both must outlive
    // the reader, and the caller closes the file. The file must stand at its start, since line
    // numbers are counted from here.
    DefReader(YRL_File* file, BuildingType& type, std::string dir, std::string path)
        : file_(file), t_(type), dir_(std::move(dir)), path_(std::move(path))
    {
    }

    void Run()
    {
        std::string line;
        while (Next(line))
            Apply(line);
    }

private:
    enum class Grid { None, Collision, Mud };

    // The reader takes its lines only through here, which keeps line_ equal to the number of the
    // last line read, whether that was a key or data under one.
    bool Next(std::string& line)
    {
        if (!objtext::ReadLine(file_, line))
            return false;
        ++line_;
        return true;
    }

    // Names the last line read. While the lines under a key are being read, that is the faulty
    // line itself and not the key's.
    [[noreturn]] void Bad(const std::string& what) const { Refuse(path_, line_, what); }

    // A line the key announced; a file that ends before it was cut short.
    std::string Following(std::string_view key, const char* what)
    {
        std::string line;
        // At the end of the file there is no line to blame, so the report points to the key that
        // asked for one.
        if (!Next(line))
            Refuse(path_, keyLine_, "the file ends before the " + std::string(what) + " of " + Text(key));
        return line;
    }

    // Word i of the key line as a number within lo..hi.
    int32_t Number(const objtext::Words& w, int i, const char* field, int32_t lo, int32_t hi) const
    {
        // An empty word and a word that is no number are both refused but worded differently.
        // Callers use the result as an index or loop bound without testing it again, so lo and hi
        // must match the array it goes into.
        int32_t v = 0;
        if (!objtext::ParseInt(w[i], v)) {
            const std::string said = w[i].empty() ? " is missing" : " \"" + Text(w[i]) + "\" is no number";
            Bad(Text(w[0]) + ": the " + field + said);
        }
        if (v < lo || v > hi)
            Bad(Text(w[0]) + ": " + field + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                std::to_string(hi));
        return v;
    }

    // The sprite of a name relative to the type's directory.
    int32_t Sprite(std::string_view name)
    {
        // Checked before the folder is put in front, so a name in a definition cannot lead out of
        // the data folder.
        if (!File_NameStaysInside(name))
            Bad("the picture " + Text(name) + " lies outside the data folder");
        const std::string path = dir_ + "\\" + std::string(name);
        return Sprite_Load(path.c_str());
    }

    // The first word of the line that follows the key as a sprite; a blank line gives
    // none, and so does NULL where allowed.
    int32_t SpriteLine(std::string_view key, const char* what, bool nullAllowed)
    {
        // The line is consumed even when it yields no picture. That keeps a frame list in step: a
        // blank line fills its slot with -1 and the next line belongs to the next frame.
        const std::string line = Following(key, what);
        const objtext::Words w = objtext::Split(line);
        if (w.count == 0)
            return -1;
        // Where NULL is not allowed the word is taken as an ordinary picture name.
        if (nullAllowed && objtext::EqualNoCase(w[0], "NULL"))
            return -1;
        return Sprite(w[0]);
    }

    // Takes words 1 to 24 of the key line into 24 table entries from first on: HUMAN_HIT fills
    // 0..23 and ALIEN_HIT 24..47. Values are cut to their low byte instead of being refused, so
    // 256 is stored as 0 and -1 as 255.
    void HitBytes(const objtext::Words& w, size_t first)
    {
        for (size_t i = 0; i < 24; ++i)
            t_.HitTable[first + i] = static_cast<uint8_t>(objtext::ToInt(w[static_cast<int>(i) + 1]) & 0xFF);
    }

    void Data(const objtext::Words& w)
    {
        // DATA counts only after COLLISION or MUD_TILE. Otherwise its rows go on to Apply as
        // ordinary lines, where a line starting with a number matches no key.
        if (grid_ == Grid::None)
            return;
        const int32_t cols = Number(w, 1, "width", 0, kBuildingGrid);
        const int32_t rows = Number(w, 2, "height", 0, kBuildingGrid);
        for (int32_t l = 0; l < rows; ++l) {
            const std::string line = Following(w[0], "grid rows");
            const objtext::Words n = objtext::Split(line);
            // Numbers beyond the width are ignored, but a short row is refused: with width 3, the
            // row "1 0" stops at k = 2 and is reported as holding 2 of its 3 numbers.
            for (int32_t k = 0; k < cols; ++k) {
                int32_t v = 0;
                if (!objtext::ParseInt(n[k], v))
                    Bad("DATA row " + std::to_string(l + 1) + " holds " + std::to_string(k) + " of its " +
                        std::to_string(cols) + " numbers");
                // The two grids are indexed the opposite way round: Collision is [row][column],
                // MudTile is [column][row]. Code that handles both must not swap them.
                if (grid_ == Grid::Collision)
                    t_.Collision[static_cast<size_t>(l)][static_cast<size_t>(k)] = v;
                else
                    t_.MudTile[static_cast<size_t>(k)][static_cast<size_t>(l)] = v;
            }
        }
        if (grid_ == Grid::Collision) {
            t_.CollisionColumns = cols;
            t_.CollisionRows = rows;
        } else {
            t_.MudColumns = cols;
            t_.MudRows = rows;
        }
    }

    // Fills one section at the damage level set by the last DAMAGE line, or level 0 before the
    // first. The key line is followed by one line per frame; a NULL frame still counts and leaves
    // -1 in its slot.
    void Section(const objtext::Words& w)
    {
        const int32_t s = Number(w, 1, "section", 0, kBuildingSections - 1);
        const int32_t n = Number(w, 2, "frame count", 0, kBuildingSectionFrames);
        const size_t d = static_cast<size_t>(damage_);
        t_.SectionCount[d][static_cast<size_t>(s)] = n;
        t_.SectionMode[d][static_cast<size_t>(s)] = w[3] == "COLORADD" ? 3 : (w[3] == "COLORSUB" ? 4 : 2);
        for (int32_t f = 0; f < n; ++f)
            t_.SectionFrames[d][static_cast<size_t>(s)][static_cast<size_t>(f)] = SpriteLine(w[0], "frames", true);
    }

    // Unlike sections, events are not split by damage level, and NULL has no special meaning in
    // their frame lines.
    void Event(const objtext::Words& w)
    {
        const int32_t e = Number(w, 1, "event", 0, kBuildingEvents - 1);
        const int32_t n = Number(w, 2, "frame count", 0, kBuildingEventFrames);
        t_.EventCount[static_cast<size_t>(e)] = n;
        for (int32_t f = 0; f < n; ++f)
            t_.EventFrames[static_cast<size_t>(e)][static_cast<size_t>(f)] = SpriteLine(w[0], "frames", false);
    }

    void Size(const objtext::Words& w)
    {
        const int32_t width = Number(w, 1, "width", 0, kMaxFootprintUnits);
        const int32_t height = Number(w, 2, "height", 0, kMaxFootprintUnits);
        // Number has already held both sides to kMaxFootprintUnits, 32 x kBuildingGrid, so the
        // narrowing to 16 bits loses nothing.
        t_.Width = static_cast<int16_t>(width);
        t_.Height = static_cast<int16_t>(height);
        // The radius is about three eighths of the shorter side, in whole numbers. A 96 x 64
        // footprint has halves 48 and 32, so m is 32 and the radius 16 + 8 = 24.
        const int32_t m = width / 2 < height / 2 ? width / 2 : height / 2;
        t_.FootprintRadius = m / 2 + m / 4;
    }

    // Handles one key line; keys with data read their further lines themselves, so Run next sees
    // the line after them. Keys are matched with case, and a line with an unknown first word,
    // comments included, is passed over.
    void Apply(const std::string& line)
    {
        const objtext::Words w = objtext::Split(line);
        const std::string_view key = w[0];
        // Must be set before a branch calls Following, which moves line_ on.
        keyLine_ = line_;
        if (key == "NAME") {
            objtext::CopyText(t_.Name, w[1]);
        } else if (key == "DAMAGE") {
            // Stays in force for the MAIN and SECTION keys below it until the next DAMAGE line.
            damage_ = Number(w, 1, "damage level", 0, kBuildingDamageLevels - 1);
        } else if (key == "MAIN") {
            t_.Main[static_cast<size_t>(damage_)] = SpriteLine(key, "picture", false);
        } else if (key == "SECTION") {
            Section(w);
        } else if (key == "EVENT") {
            Event(w);
        } else if (key == "QUARTER") {
            // The picture line is read and dropped; left in place, it would be taken for a key
            // line.
            Following(key, "picture");
        } else if (key == "SIDE") {
            if (w[1] == "ALIEN")
                t_.Race = 2;
            else if (w[1] == "HUMAN")
                t_.Race = 1;
            else if (w[1] == "NEUTRAL")
                t_.Race = 0;
        } else if (key == "SIZE") {
            Size(w);
        } else if (key == "CREATION_TIME") {
            // The upper limit keeps timer x rows in range: 32767 x 65535 = 2147385345, just under
            // the 32-bit maximum of 2147483647.
            t_.CreationTime = Number(w, 1, "time", 0, kMaxCreationTime);
        } else if (key == "VIEWSCALE") {
            t_.ViewScale = objtext::ToInt(w[1]);
        } else if (key == "DESTROY") {
            t_.Destroy = 1;
        } else if (key == "HUMAN_HIT") {
            HitBytes(w, 0);
        } else if (key == "ALIEN_HIT") {
            HitBytes(w, 24);
        } else if (key == "CONSTRUCTION_FRAME") {
            // Two lines follow this key. The first is skipped and the second names the picture.
            Following(key, "first line");
            t_.ConstructionFrame = SpriteLine(key, "picture", false);
        } else if (key == "COLLISION") {
            // Only selects the grid; the numbers come with a later DATA key, and the choice holds
            // until the other grid key.
            grid_ = Grid::Collision;
        } else if (key == "MUD_TILE") {
            grid_ = Grid::Mud;
        } else if (key == "DATA") {
            Data(w);
        }
    }

    YRL_File* file_;
    BuildingType& t_;
    std::string dir_;
    std::string path_;
    int32_t line_ = 0;
    int32_t keyLine_ = 0;
    int32_t damage_ = 0;
    Grid grid_ = Grid::None;
};

// The type's name, read from every definition: without one nothing can name the type,
// so the file is refused rather than its building left out of the mission.
void ReadName(YRL_File* file, BuildingType& t, const std::string& path)
{
    std::string line;
    int32_t number = 0;
    bool named = false;
    // Reads on to the end instead of stopping at the first NAME, so the last one wins, just as it
    // does in DefReader. The name used for the list check is therefore the one the type ends up
    // with.
    while (objtext::ReadLine(file, line)) {
        ++number;
        const objtext::Words w = objtext::Split(line);
        if (w[0] != "NAME")
            continue;
        if (w.count < 2)
            Refuse(path, number, "NAME gives no name");
        objtext::CopyText(t.Name, w[1]);
        named = true;
    }
    // The line where the reading ended without one (a file of other bytes ends anywhere).
    if (!named)
        Refuse(path, std::max(number, 1),
               number == 0 ? "the file is empty: no NAME line names the type"
                           : "no NAME line names the type; the file ends here");
}

// A comment may stand after blanks: its '#' is where its first word starts.
bool BlankOrComment(const objtext::Words& w)
{
    // The count is tested first because front() on an empty word is undefined.
    return w.count == 0 || w[0].front() == '#';
}

}  // namespace

// Looks for the name as the first word of a line, ignoring case and skipping comments. A list that
// cannot be opened gives 0, the same answer as a name not in it.
int32_t BuildingList_Contains(const char* path, const char* name)
{
    YRL_File* f = File_Open(path, "r");
    if (!f)
        return 0;
    std::string line;
    int32_t found = 0;
    while (!found && objtext::ReadLine(f, line)) {
        const objtext::Words w = objtext::Split(line);
        found = !BlankOrComment(w) && objtext::EqualNoCase(w[0], name) ? 1 : 0;
    }
    File_Close(f);
    return found;
}

namespace {

int32_t LoadBuildingDefs()
{
    char listPath[kGamePathSize + 16];
    std::snprintf(listPath, sizeof listPath, "%s\\building.txt", Game.WorkPath);
    LoadSharedSprites();
    // Cleared before the files are opened, so the building count is 0 even when the load then
    // fails.
    BuildingCount = 0;
    YRL_File* dir = File_Open(kDirList, "r");
    if (!dir)
        return 0;
    // Opened only to prove it exists. BuildingList_Contains answers 0 for a missing list, which
    // would leave every type unloaded without a word.
    if (YRL_File* list = File_Open(listPath, "r")) {
        File_Close(list);
    } else {
        File_Close(dir);
        const std::string text = "Failed To Open : \n\t" + Game_ShownName(listPath);
        Error_Handler(text.c_str(), 1, kModule, __LINE__, __TIME__, __DATE__);
        return 0;
    }
    // The count covers every id named, the largest included.
    int32_t count = 0;
    int32_t number = 0;
    std::string line;
    while (objtext::ReadLine(dir, line)) {
        ++number;
        const objtext::Words w = objtext::Split(line);
        if (BlankOrComment(w))
            continue;
        // A line that names no usable type would leave its buildings out unsaid.
        int32_t id = 0;
        if (!objtext::ParseInt(w[0], id))
            Refuse(kDirList, number, "\"" + Text(w[0]) + "\" is no type id");
        // The id indexes BuildingTypeTable further down, so it has to be in range before that.
        if (!BuildingType_IsId(id))
            Refuse(kDirList, number,
                   "type id " + std::to_string(id) + " is outside 0.." + std::to_string(kBuildingTypes - 1));
        if (w.count < 2)
            Refuse(kDirList, number, "type id " + std::to_string(id) + " names no folder");
        if (!File_NameStaysInside(w[1]))
            Refuse(kDirList, number, "the folder " + Text(w[1]) + " lies outside the data folder");
        const std::string dirPath = "build\\" + std::string(w[1]);
        const std::string defPath = dirPath + (Game.MemorySwitch == 16 ? "\\def16.txt" : "\\def.txt");
        // Raised before the definition is opened, so an id whose file is absent still counts. Ids
        // may come in any order: 0, 4, 2 give a count of 5.
        count = id + 1 > count ? id + 1 : count;
        YRL_File* def = File_Open(defPath.c_str(), "r");
        if (!def)
            continue;
        BuildingType& t = BuildingTypeTable[static_cast<size_t>(id)];
        ResetType(t, KindOf(w[2]));
        ReadName(def, t, defPath);
        // ReadName has read to the end of the file; without going back to the start DefReader
        // would find no lines.
        File_Seek(def, 0, 0);
        // A type not on the mission's list keeps its name and the defaults of ResetType, and none
        // of its own pictures are loaded.
        if (BuildingList_Contains(listPath, t.Name)) {
            t.Loaded = 1;
            DefReader(def, t, dirPath, defPath).Run();
        }
        File_Close(def);
    }
    File_Close(dir);
    // Written only once the whole list has been read; the early returns leave the former count in
    // place.
    BuildingTypeCount = count;
    return 1;
}

}  // namespace

void Building_ProvideLoadCalls()
{
    // LoadBuildingDefs is local to this source file, so the pointer is how other code gets at it.
    // This must run before anything calls through loadDefs.
    BuildingRun.loadDefs = &LoadBuildingDefs;
}
