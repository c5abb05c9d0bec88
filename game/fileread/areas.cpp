/*
 * Loads the campaign's area table, prepares it for a human campaign, picks an area on the globe
 * and converts records to and from their saved bytes. A line's position in the file is the index
 * shared by the records, the globe and transfer positions and the start values. Table_Read has to
 * come first: it sets AreaCount, which bounds Table_HumanStartValues, and the positions that
 * Area_FindNearestVisible searches. Tab_ReInit later replaces the names and rebuilds the pick
 * list, leaving the numbers alone.
 */
#include "game/fileread/areas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/interface/gui.h"
#include "engine/maths/bytes.h"
#include "game/shared/game.h"
#include "game/shared/config.h"

std::array<AreaRecord, kAreaRows> CampaignAreas{};
std::array<int32_t, kAreaRows> AreaGlobeX{};
std::array<int32_t, kAreaRows> AreaGlobeY{};
std::array<int16_t, kAreaRows> AreaTransferX{};
std::array<int16_t, kAreaRows> AreaTransferY{};
int32_t AreaCount = 0;
uint8_t AreaTableLoaded = 0;
int32_t AreaListWindow = -1;
std::array<uint8_t, kAreaRows> AreaListMap{};
uint8_t AreaListCount = 0;
std::array<int32_t, kAreaRows> AreaStartPopulation{};
std::array<int32_t, kAreaRows> AreaInhabited{};

namespace {

constexpr int32_t kAreaLineSize = 256;
constexpr int32_t kAreaColumns = 17;
// One less than kAreaNameSize, so a cut word still fits a record's name with its closing zero.
constexpr size_t kAreaFieldChars = 19;

// The exit keeps the noreturn promise should Error_Handler come back; callers go on to use the
// file without another test.
[[noreturn]] void AreaTableFatal(const char* name, const char* function)
{
    const std::string text = std::string("FAILED TO OPEN ( ") + name + " in " + function + " function) FILE";
    Error_Handler(text.c_str(), 1, ERROR_PLACE("fileread"));
    std::exit(1);
}

// The fields are views into the line given to SplitAreaLine, so they must be used before the next
// line is read into that buffer.
struct AreaFields {
    std::array<std::string_view, kAreaColumns> field{};
};

AreaFields SplitAreaLine(const char* line)
{
    AreaFields f;
    std::string_view rest(line);
    for (std::string_view& w : f.field)
        w = Config_NextWord(rest).substr(0, kAreaFieldChars);
    return f;
}

// Reads the header up to the AREA line and returns the area count it gives, kept to
// the rows there are.
int32_t ReadAreaHeader(YRL_File* file)
{
    // Stays 0 when no MAX_SUBS line comes before AREA, and then no area is read. The AREA line
    // itself is consumed, which leaves the file at the first area.
    int32_t count = 0;
    char line[kAreaLineSize];
    while (File_GetString(line, kAreaLineSize, file)) {
        std::string_view rest(line);
        const std::string_view key = Config_NextWord(rest);
        if (key == "AREA")
            break;
        if (key == "MAX_SUBS")
            count = Config_LeadingNumber(Config_NextWord(rest));
    }
    // The readers index 30-row arrays up to this count, so a header asking for 45 is cut to 30 and
    // a negative one to 0.
    return std::clamp(count, 0, kAreaRows);
}

void CopyAreaName(AreaRecord& record, std::string_view word)
{
    // Clearing the whole name first supplies the closing zero and removes the tail of a longer
    // name left by an earlier read.
    std::memset(record.Name, 0, sizeof record.Name);
    const size_t n = std::min(word.size(), sizeof record.Name - 1);
    for (size_t i = 0; i < n; ++i) {
        char c = word[i];
        if (c == '_')
            c = ' ';
        else if (c == '<' && Game.Side == 2)
            c = 'e';
        record.Name[i] = c;
    }
}

void LowerAreaName(AreaRecord& record)
{
    // Changes plain A to Z; other bytes, accented letters among them, stay as the file has them.
    for (char& c : record.Name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

int32_t AreaNumber(std::string_view word) { return Config_LeadingNumber(word); }

// Without a list window the names are simply not listed.
void ListAreaName(const AreaRecord& record)
{
    if (AreaListWindow >= 0)
        GUI_AddListItem(AreaListWindow, record.Name);
}

int32_t TruncatedToInt(double value)
{
    // Written as a negated comparison so that NaN lands here too and becomes 0. Both limits are
    // tested before the cast because converting a double outside the int32_t range is undefined.
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

const char* AreaTable_FileName(int32_t language)
{
    static constexpr const char* kNames[kAreaTableLanguages] = {"usatable.txt", "fratable.txt", "gertable.txt",
                                                                "spatable.txt", "itatable.txt"};
    return kNames[language >= 0 && language < kAreaTableLanguages ? language : 0];
}

void Table_Read(const char* name, std::span<AreaRecord, kAreaRows> records)
{
    YRL_File* file = File_Open(name, "r");
    if (!file)
        AreaTableFatal(name, "Table_Read");
    const int32_t wanted = ReadAreaHeader(file);
    int32_t read = 0;
    char line[kAreaLineSize];
    // A table that ends early counts only the areas it holds.
    while (read < wanted && File_GetString(line, kAreaLineSize, file)) {
        const AreaFields f = SplitAreaLine(line);
        const size_t i = static_cast<size_t>(read);
        AreaRecord& r = records[i];
        CopyAreaName(r, f.field[0]);
        LowerAreaName(r);
        ListAreaName(r);
        r.ResearchSubject = AreaNumber(f.field[1]);
        r.ResearchShare = AreaNumber(f.field[2]);
        r.ManufactureSubject = AreaNumber(f.field[3]);
        r.ManufactureShare = AreaNumber(f.field[4]);
        r.SiliconLeft = AreaNumber(f.field[5]);
        r.Column7 = AreaNumber(f.field[6]);
        r.Rating = AreaNumber(f.field[7]);
        // Fields count from 0, so Column12 is field 11. Fields 8 and 10 are not stored, and
        // Pollution and Funds keep their earlier values here.
        r.Population = static_cast<float>(AreaNumber(f.field[9]));
        r.Column12 = AreaNumber(f.field[11]);
        r.Column13 = AreaNumber(f.field[12]);
        AreaGlobeX[i] = AreaNumber(f.field[13]);
        AreaGlobeY[i] = AreaNumber(f.field[14]);
        AreaTransferX[i] = static_cast<int16_t>(AreaNumber(f.field[15]));
        AreaTransferY[i] = static_cast<int16_t>(AreaNumber(f.field[16]));
        ++read;
    }
    File_Close(file);
    AreaCount = read;
    AreaTableLoaded = 1;
}

void Tab_ReInit(const char* name, std::span<AreaRecord, kAreaRows> records, bool (*pickable)(int32_t area))
{
    YRL_File* file = File_Open(name, "r");
    if (!file)
        AreaTableFatal(name, "Tab_ReInit");
    const int32_t wanted = ReadAreaHeader(file);
    AreaListCount = 0;
    char line[kAreaLineSize];
    for (int32_t i = 0; i < wanted && File_GetString(line, kAreaLineSize, file); ++i) {
        AreaRecord& r = records[static_cast<size_t>(i)];
        std::string_view rest(line);
        CopyAreaName(r, Config_NextWord(rest).substr(0, kAreaFieldChars));
        // The file index moves on for areas that are not listed too. If areas 0, 3 and 5 can be
        // picked, AreaListMap starts 0, 3, 5 and AreaListCount is 3, which turns a list row back
        // into an area. A null pickable lists nothing.
        if (pickable && pickable(i)) {
            LowerAreaName(r);
            ListAreaName(r);
            AreaListMap[AreaListCount++] = static_cast<uint8_t>(i);
        }
    }
    File_Close(file);
}

void Table_HumanStartValues()
{
    for (int32_t i = 0; i < AreaCount && i < kAreaRows; ++i) {
        const size_t a = static_cast<size_t>(i);
        AreaRecord& r = CampaignAreas[a];
        // Drops the subjects the table gave, so a human campaign starts with no research or
        // manufacture chosen.
        r.ManufactureSubject = -1;
        r.ResearchSubject = -1;
        r.Flags = 0;
        // Scaled in place, so a second call without a fresh Table_Read would multiply again. A
        // table value of 5 becomes 5000000 people and gives Funds of 5000.
        r.Population = r.Population * 1000000.0F;
        AreaStartPopulation[a] = TruncatedToInt(r.Population);
        AreaInhabited[a] = 1;
        r.RatingBase = 50;
        r.Funds = TruncatedToInt(r.Population / 1000.0F);
    }
}

int32_t Area_FindNearestVisible(int32_t x, int32_t y, int32_t turn)
{
    // The globe is 600 units round and the visible window reaches 150 to each side of the turn,
    // ends excluded. Turn 300 shows 151..449. Turn 100 gives low 550 and high 250, so the window
    // wraps and shows 551..599 and 1..249.
    const int32_t low = turn >= 150 ? turn - 150 : turn + 450;
    const bool facing = turn >= 150 && turn <= 450;
    // Facing the middle of the map the window ends at turn + 150 (600 at most), which
    // the modulo would turn into 0 at a turn of 450 and so hide every area.
    const int32_t high = facing ? turn + 150 : (turn + 150) % 600;
    int32_t best = 1000, found = -1;
    // Runs over the whole array and not just AreaCount: a row never filled has a globe x of 0,
    // which fails both forms of the window test.
    for (int32_t i = 0; i < kAreaRows; ++i) {
        const int64_t gx = AreaGlobeX[static_cast<size_t>(i)];
        const int64_t gy = AreaGlobeY[static_cast<size_t>(i)];
        const bool candidate = facing ? (low < gx && gx < high) : ((low < gx && gx < 600) || (0 < gx && gx < high));
        if (!candidate)
            continue;
        // The positions were widened to 64 bits so that these differences cannot overflow.
        const int64_t dy = std::llabs(gy - y);
        const int64_t across = std::llabs(x - gx);
        // In a wrapped window the shorter way round counts: from x 590 to an area at 10 is 580
        // across, so 20 is used. An unwrapped window does not cross the seam, so the direct
        // distance stands.
        const int64_t dx = facing || across < 300 ? across : 600 - across;
        const auto fx = static_cast<double>(dx), fy = static_cast<double>(dy);
        const double distance = std::floor(std::sqrt(fx * fx + fy * fy));
        // Distances are compared after rounding down and must be strictly smaller, so 10.2 and
        // 10.9 tie and the lower area index wins. The starting 1000 exceeds any distance between
        // two points on the 600 by 300 globe.
        if (distance < best) {
            best = static_cast<int32_t>(distance);
            found = i;
        }
    }
    return found;
}

// The layout is 20 name bytes, 17 words of 4 bytes and one flag byte, 89 in all. Writing each word
// separately keeps struct padding and the machine's byte order out of the save. The word order
// must match AreaRecord_Unpack, or saved fields change places.
void AreaRecord_Pack(const AreaRecord& r, std::span<uint8_t, kAreaRecordBytes> out)
{
    std::memcpy(out.data(), r.Name, kAreaNameSize);
    const uint32_t words[17] = {
        static_cast<uint32_t>(r.ResearchSubject), static_cast<uint32_t>(r.ResearchShare),
        static_cast<uint32_t>(r.ManufactureSubject), static_cast<uint32_t>(r.ManufactureShare),
        static_cast<uint32_t>(r.SiliconLeft), static_cast<uint32_t>(r.Column7), static_cast<uint32_t>(r.Rating),
        std::bit_cast<uint32_t>(r.Pollution), std::bit_cast<uint32_t>(r.Population),
        static_cast<uint32_t>(r.Funds), static_cast<uint32_t>(r.Column12), static_cast<uint32_t>(r.Column13),
        static_cast<uint32_t>(r.ManufactureDaysLeft), static_cast<uint32_t>(r.ManufactureDays),
        static_cast<uint32_t>(r.ResearchDaysLeft), static_cast<uint32_t>(r.ResearchDays),
        static_cast<uint32_t>(r.RatingBase),
    };
    for (size_t i = 0; i < 17; ++i)
        Bytes_PutLe<uint32_t>(out.data() + kAreaNameSize + 4 * i, words[i]);
    out[kAreaRecordBytes - 1] = r.Flags;
}

AreaRecord AreaRecord_Unpack(std::span<const uint8_t, kAreaRecordBytes> in)
{
    AreaRecord r;
    std::memcpy(r.Name, in.data(), kAreaNameSize);
    // Forces a closing zero, so name bytes without one cannot make a reader run past the array.
    r.Name[kAreaNameSize - 1] = 0;
    uint32_t w[17];
    for (size_t i = 0; i < 17; ++i)
        w[i] = Bytes_GetLe<uint32_t>(in.data() + kAreaNameSize + 4 * i);
    r.ResearchSubject = static_cast<int32_t>(w[0]);
    r.ResearchShare = static_cast<int32_t>(w[1]);
    r.ManufactureSubject = static_cast<int32_t>(w[2]);
    r.ManufactureShare = static_cast<int32_t>(w[3]);
    r.SiliconLeft = static_cast<int32_t>(w[4]);
    r.Column7 = static_cast<int32_t>(w[5]);
    r.Rating = static_cast<int32_t>(w[6]);
    // Floats were saved as their bit patterns; a numeric cast here would give wrong values.
    r.Pollution = std::bit_cast<float>(w[7]);
    r.Population = std::bit_cast<float>(w[8]);
    r.Funds = static_cast<int32_t>(w[9]);
    r.Column12 = static_cast<int32_t>(w[10]);
    r.Column13 = static_cast<int32_t>(w[11]);
    r.ManufactureDaysLeft = static_cast<int32_t>(w[12]);
    r.ManufactureDays = static_cast<int32_t>(w[13]);
    r.ResearchDaysLeft = static_cast<int32_t>(w[14]);
    r.ResearchDays = static_cast<int32_t>(w[15]);
    r.RatingBase = static_cast<int32_t>(w[16]);
    r.Flags = in[kAreaRecordBytes - 1];
    return r;
}
