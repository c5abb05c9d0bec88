/*
 * Turns the running campaign into one string of bytes and back, and moves that string to and from
 * numbered slot files. The live tables are first copied into a CampaignSaveTables, and the block
 * writers and readers work on that copy in one fixed order, so each Write function must stay in
 * step with its Read twin. Reading keeps the first problem as text, and the live tables change
 * only when there was none. The slot functions at the end add the path, the side check and the
 * messages to the player.
 */
#include "game/sgselect/campsave.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/file/file.h"
#include "engine/maths/bytes.h"
#include "engine/maths/fields.h"
#include "game/alien/alien.h"
#include "game/alienres/alienres.h"
#include "game/alienres/screen.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "game/select/score.h"
#include "game/sgselect/savebox.h"
#include "game/sgselect/slots.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"

namespace {

constexpr int32_t kSaveTextRead = 40;           // bytes a reader takes when no '~' comes
// These four counts belong to the file layout and are kept apart from the table sizes in memory.
// Changing one would shift all bytes behind it and make existing saves unreadable.
constexpr int32_t kSaveMorphLockedBytes = 17;
constexpr int32_t kSaveMorphDescriptions = 11;
constexpr int32_t kSaveTerraformDescriptions = 8;
constexpr int32_t kSaveReportLineBytes = 255;

// Everything the file carries, copied out of the live tables so that a load can be
// checked whole before any of them changes. Fields the file leaves out keep the
// values copied in.
struct CampaignSaveTables {
    uint8_t gameMode = 0;
    uint8_t difficulty = 0;
    uint32_t side = 0;
    CampaignClockRecord clock;
    // Research and manufacture.
    std::array<ResearchItem, kResearchRows> research{};
    // Counts like this one say how much of the list beside them is in use. A load replaces that
    // many entries, and the ones behind them keep what was captured.
    int32_t researchCount = 0;
    std::array<std::array<char, kRequirementNameSize>, kRequirementNames> requirementNames{};
    uint8_t requirementNameCount = 0;
    std::array<std::array<int16_t, kResearchRows>, kAreaRows> areaResearch{};
    std::array<int32_t, kAreaRows> areaResearchCount{};
    std::array<std::array<int32_t, kResearchRows>, kAreaRows> areaRequirements{};
    std::array<ManufactureItem, kResearchRows> manufacture{};
    int32_t manufactureCount = 0;
    std::array<std::array<uint8_t, kResearchRows>, kAreaRows> areaManufacture{};
    std::array<int32_t, kAreaRows> areaManufactureCount{};
    std::array<std::array<int32_t, kAreaStockEntries>, kCampaignAreas> stock{};
    std::array<uint8_t, kCampaignAreas> stockCount{};
    // Alien research.
    std::array<MorphEntry, kMorphEntries> morphs{};
    std::array<TerraformEntry, kTerraformEntries> terraforms{};
    std::array<uint8_t, kAlienResearchedEntries> morphLocked{};
    std::array<uint8_t, kAlienResearchedEntries> terraformDone{};
    std::array<uint8_t, kAlienResearchedEntries> morphsResearched{};
    int32_t morphsResearchedCount = 0;
    std::array<uint8_t, kAlienResearchedEntries> terraformsResearched{};
    int32_t terraformsResearchedCount = 0;
    std::array<uint16_t, kTerraformChoices> terraformChoice{};
    AlienResearchRecord alienResearch;
    int32_t alienSilicon = 0;
    // Satellites, map sizes, areas.
    std::array<CampaignSatellite, kMaxCampaignSatellites> satellites{};
    int32_t satelliteCount = 0;
    std::array<MapSize, kMapSizeEntries> mapSizes{};
    std::array<AreaRecord, kAreaRows> areas{};
    std::array<AreaStatusRecord, kCampaignAreas> areaStatus{};
    std::array<uint8_t, kCampaignAreas> attackOrder{};
    uint8_t attackCursor = 0;
    // Counters and meters.
    uint8_t attackDays = 0;
    uint8_t missionLossCount = 0;
    int16_t attackCounter = 0;
    int32_t campaignMeter = 0;
    int32_t alienMeter = 0;
    // Desk state and per-area values.
    AlienMapPoint attackMarker, surveyMarker;
    int32_t surveyArea = 0;
    int32_t locatedX = 0, locatedY = 0;
    uint8_t currentArea = 0;
    BattleSummaryRecord battle;
    // Indexed by area number from 1. Entry 0 is not in the file, so a load puts back the value
    // captured from the live table.
    std::array<AreaLandingRecord, kCampaignAreas + 1> landing{};
    std::array<int32_t, kAreaRows> globeX{}, globeY{};
    std::array<uint8_t, kCampaignAreas> areaOrder{};
    std::array<uint8_t, kCampaignAreas> areaLost{};
    std::array<SatsTextLine, kSatsPageLines> reportLines{};
    int32_t reportLineCount = 0;
    SulphurMap sulphur;
};

// Calls each(copy, live table) for every table the file carries.
template <typename Each>
void CampSaveEachTable(CampaignSaveTables& t, Each each)
{
    // One list serves both directions, so a table named here is captured and written back alike. A
    // new saved table needs its line here as well as in a Write and Read pair; without it, the
    // encoder would store the default values and a load would not reach the game.
    each(t.gameMode, Game.GameMode);
    each(t.difficulty, Game.Difficulty);
    each(t.side, Game.Side);
    each(t.clock, CampaignClock);
    each(t.research, ResearchItems);
    each(t.researchCount, ResearchItemCount);
    each(t.requirementNames, RequirementNames);
    each(t.requirementNameCount, RequirementNameCount);
    each(t.areaResearch, AreaResearchList);
    each(t.areaResearchCount, AreaResearchCount);
    each(t.areaRequirements, AreaRequirements);
    each(t.manufacture, ManufactureItems);
    each(t.manufactureCount, ManufactureItemCount);
    each(t.areaManufacture, AreaManufactureList);
    each(t.areaManufactureCount, AreaManufactureCount);
    each(t.stock, AreaStock);
    each(t.stockCount, AreaStockCount);
    each(t.morphs, MorphResearch);
    each(t.terraforms, TerraformResearch);
    each(t.morphLocked, MorphLocked);
    each(t.terraformDone, TerraformDone);
    each(t.morphsResearched, MorphsResearched);
    each(t.morphsResearchedCount, MorphsResearchedCount);
    each(t.terraformsResearched, TerraformsResearched);
    each(t.terraformsResearchedCount, TerraformsResearchedCount);
    each(t.terraformChoice, TerraformChoice);
    each(t.alienResearch, AlienResearch);
    each(t.alienSilicon, AlienSiliconStock);
    each(t.satellites, CampaignSatellites);
    each(t.satelliteCount, CampaignSatelliteCount);
    each(t.mapSizes, MapSizes);
    each(t.areas, CampaignAreas);
    each(t.areaStatus, AreaStatus);
    each(t.attackOrder, AttackOrder);
    each(t.attackCursor, AttackCursor);
    each(t.attackDays, AttackDays);
    each(t.missionLossCount, MissionLossCount);
    each(t.attackCounter, AttackCounter);
    each(t.campaignMeter, CampaignMeter);
    each(t.alienMeter, AlienMeter);
    // Single members are listed for AlienCmd and SatsDesk, so a load leaves the rest of those two
    // records as it is.
    each(t.attackMarker, AlienCmd.attackMarker);
    each(t.surveyMarker, AlienCmd.surveyMarker);
    each(t.surveyArea, AlienCmd.surveyArea);
    each(t.locatedX, SatsDesk.locatedX);
    each(t.locatedY, SatsDesk.locatedY);
    each(t.currentArea, CurrentArea);
    each(t.battle, BattleSummary);
    each(t.landing, AreaLanding);
    each(t.globeX, AreaGlobeX);
    each(t.globeY, AreaGlobeY);
    each(t.areaOrder, AreaOrder);
    each(t.areaLost, AreaLost);
    each(t.reportLines, ReportLines);
    each(t.reportLineCount, ReportLineCount);
    each(t.sulphur, SulphurGrid);
}

// Runs before reading as well as before writing. The reader relies on it for fields the file does
// not hold, and CampSaveDeriveAttack starts from the captured attack order.
void CampSaveCapture(CampaignSaveTables& t)
{
    CampSaveEachTable(t, [](auto& copy, const auto& live) { copy = live; });
}

// Copies without checking, so it may follow only a decode that reported no error. After a failed
// one the copy can be a mix of old and new values.
void CampSaveApply(CampaignSaveTables& t)
{
    CampSaveEachTable(t, [](const auto& copy, auto& live) { live = copy; });
}

// ---- Writing ----

class CampSaveOut {
public:
    std::vector<uint8_t> bytes;

    // The type argument fixes the width in the file, which is why the callers spell it out even
    // where the field has another size. Bytes go out low end first, whatever the machine's own
    // order is.
    template <typename T>
    void Le(T value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        Bytes_PutLe<T>(bytes.data() + at, value);
    }
    // No length is stored, so the reader must ask for exactly the same number of bytes.
    void Raw(std::span<const uint8_t> raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }
    // The value cut before a '~' (which would end it early on reading) and to the
    // characters a reader keeps, then the '~'.
    void Text(const char* value, size_t capacity)
    {
        // The capacity bounds the search for the end, so a name that fills its array without a
        // zero is not read past it. "ab~cd" is written as "ab~", and an empty value as a lone "~".
        const size_t length = std::min({strnlen(value, capacity), static_cast<size_t>(kCampaignSaveTextMax)});
        for (size_t i = 0; i < length && value[i] != '~'; ++i)
            bytes.push_back(static_cast<uint8_t>(value[i]));
        bytes.push_back('~');
    }
    // Six decimals are kept: 12.5 becomes "12.500000~", and finer digits are lost. The plain
    // notation matters, because the reader accepts no exponent.
    void FloatText(float value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
        Text(text, sizeof text);
    }
};

// ---- Reading ----

class CampSaveIn {
public:
    // Keeps a view of the bytes, not a copy, so the caller's buffer must live as long as this
    // object.
    explicit CampSaveIn(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Once set, reads return zero or nothing and the position stands still. The block readers can
    // therefore run straight on without a test after each field; they test where a failed read
    // would leave them with an empty span.
    std::string error;
    bool Ok() const { return error.empty(); }
    // Cannot wrap below zero, because Need is asked before each advance of the position.
    size_t Left() const { return bytes_.size() - at_; }

    // The first reason is kept, since the failures after it are mostly its consequences.
    void Fail(const std::string& why)
    {
        if (error.empty())
            error = why;
    }
    // Compares with what is left instead of adding to the position, so a large count cannot
    // overflow the test.
    bool Need(size_t count, const char* what)
    {
        if (!Ok())
            return false;
        if (Left() < count) {
            std::string why = "the file ends inside ";
            why.append(what);
            Fail(why);
            return false;
        }
        return true;
    }
    // Gives zero after a failure. Range checks on such a zero may fail too, but they do not
    // replace the first error.
    template <typename T>
    T Le(const char* what)
    {
        if (!Need(sizeof(T), what))
            return T{};
        const T value = Bytes_GetLe<T>(bytes_.data() + at_);
        at_ += sizeof(T);
        return value;
    }
    // The result points into the input and is empty after a failure. Test Ok before taking a
    // fixed-size part of it, because first<N>() needs N bytes to be there.
    std::span<const uint8_t> Raw(size_t count, const char* what)
    {
        if (!Need(count, what))
            return {};
        const auto raw = bytes_.subspan(at_, count);
        at_ += count;
        return raw;
    }
    // A count in 0..maximum.
    int32_t Count(int32_t value, int32_t maximum, const char* what)
    {
        // A bad count comes back as 0, so the loop it limits makes no pass and cannot run beyond
        // its table. The same holds when an earlier read has failed.
        if (Ok() && (value < 0 || value > maximum)) {
            Fail(std::string(what) + " " + std::to_string(value) + " is outside 0.." + std::to_string(maximum));
            return 0;
        }
        return Ok() ? value : 0;
    }
    void Check(bool good, const std::string& why)
    {
        if (!good)
            Fail(why);
    }
    // Up to a '~' or 40 bytes; what the buffer cannot hold is dropped, the rest of it
    // zeroed.
    void Text(char* out, size_t capacity, const char* what)
    {
        // Reads into a temporary first, so a text cut off by the end of the file leaves the target
        // as it was.
        std::string value;
        ReadText(value, what);
        if (!Ok())
            return;
        // One byte is reserved for the final zero: ten characters read for an 8-byte field keep
        // the first seven.
        const size_t kept = std::min(value.size(), capacity - 1);
        std::memcpy(out, value.data(), kept);
        std::memset(out + kept, 0, capacity - kept);
    }
    // The whole text has to be a number. "12.5x" and "1e5" stop the parser before the end, empty
    // text has no digits, and "inf" or "nan" are turned away by the finite test. The parser
    // ignores the locale, so the decimal mark is a point everywhere.
    float FloatText(const char* what)
    {
        std::string value;
        ReadText(value, what);
        if (!Ok())
            return 0.0F;
        float number = 0.0F;
        const char* end = value.data() + value.size();
        const auto [stop, ec] = std::from_chars(value.data(), end, number, std::chars_format::fixed);
        if (ec != std::errc() || stop != end || value.empty() || !std::isfinite(number))
            Fail(std::string(what) + " is not a number: \"" + value + "\"");
        return number;
    }

private:
    // The '~' is consumed but not returned. When 40 bytes pass without one, reading stops there
    // and the next field begins at the byte after them.
    void ReadText(std::string& value, const char* what)
    {
        value.clear();
        for (int32_t i = 0; i < kSaveTextRead; ++i) {
            if (!Need(1, what))
                return;
            const char c = static_cast<char>(bytes_[at_++]);
            if (c == '~')
                return;
            value.push_back(c);
        }
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// ---- Blocks ----

void WriteCalendar(CampSaveOut& out, const CampaignSaveTables& t)
{
    // The date is stored twice: here and with the full clock in the desk block. On reading, the
    // desk's copy comes later and is the one that stays.
    out.Le<int32_t>(t.clock.Day);
    out.Le<int32_t>(t.clock.Month);
    out.Le<int32_t>(t.clock.Year);
    out.Le<uint8_t>(t.gameMode);
    out.Le<uint8_t>(t.difficulty);
    out.Le<uint32_t>(t.side);
}

// side: 1 or 2 refuses a file of the other side, 0 takes either.
void ReadCalendar(CampSaveIn& in, CampaignSaveTables& t, uint32_t side)
{
    // The fields are read in one go and judged afterwards. If the file ends inside this block, the
    // zeros fail several checks below, but the message still names the calendar.
    t.clock.Day = in.Le<int32_t>("the calendar");
    t.clock.Month = in.Le<int32_t>("the calendar");
    t.clock.Year = in.Le<int32_t>("the calendar");
    t.gameMode = in.Le<uint8_t>("the calendar");
    t.difficulty = in.Le<uint8_t>("the calendar");
    t.side = in.Le<uint32_t>("the calendar");
    in.Check(t.clock.Month >= 0 && t.clock.Month < 12, "the month is outside 0..11");
    in.Check(t.side == 1 || t.side == 2, "the side is neither 1 nor 2");
    // A human and an alien save have the same layout, so the side stored in the file is what tells
    // them apart.
    in.Check(side == 0 || t.side == side, "saved by the other side");
    in.Check(t.gameMode == 1, "the game mode is not a campaign");
    in.Check(t.difficulty >= 1 && t.difficulty <= 3, "the difficulty is outside 1..3");
}

// Text goes out by column: all names, then all products, and the sprites much later in the block.
// The two counts r and m are therefore written once and must be known before any of their columns
// can be read.
void WriteResearch(CampSaveOut& out, const CampaignSaveTables& t)
{
    const int32_t r = t.researchCount;
    const int32_t m = t.manufactureCount;
    out.Le<int32_t>(r);
    for (int32_t i = 0; i < r; ++i)
        out.Text(t.research[i].Name, kItemTextSize);
    for (int32_t i = 0; i < r; ++i)
        out.Text(t.research[i].ProductType, kItemTextSize);
    out.Le<uint8_t>(t.requirementNameCount);
    for (int32_t i = 0; i < t.requirementNameCount; ++i)
        out.Text(t.requirementNames[i].data(), kRequirementNameSize);
    for (int32_t a = 0; a < kAreaRows; ++a) {
        out.Le<int32_t>(t.areaResearchCount[a]);
        for (int32_t i = 0; i < t.areaResearchCount[a]; ++i)
            out.Le<int16_t>(t.areaResearch[a][i]);
    }
    // No counts are repeated here. The requirement words use the counts of the research lists
    // written just before and match them entry by entry.
    for (int32_t a = 0; a < kAreaRows; ++a)
        for (int32_t i = 0; i < t.areaResearchCount[a]; ++i)
            out.Le<int32_t>(t.areaRequirements[a][i]);
    // Both day columns cover the whole table, not just the r rows in use, so their size in the
    // file does not depend on the count. The manufacture days further down stop at m.
    for (const ResearchItem& item : t.research)
        out.Le<int32_t>(item.Days);
    for (const ResearchItem& item : t.research)
        out.Le<int32_t>(item.ProductDays);
    out.Le<int32_t>(m);
    for (int32_t i = 0; i < m; ++i)
        out.Text(t.manufacture[i].Name, kItemTextSize);
    for (int32_t i = 0; i < m; ++i)
        out.Text(t.manufacture[i].Type, kItemTextSize);
    for (int32_t a = 0; a < kAreaRows; ++a) {
        out.Le<int32_t>(t.areaManufactureCount[a]);
        // A one-byte item number is widened to four bytes in the file.
        for (int32_t i = 0; i < t.areaManufactureCount[a]; ++i)
            out.Le<uint32_t>(t.areaManufacture[a][i]);
    }
    for (int32_t i = 0; i < m; ++i)
        out.Le<int32_t>(t.manufacture[i].Days);
    for (int32_t i = 0; i < r; ++i)
        out.Text(t.research[i].Sprite, kItemTextSize);
    for (int32_t i = 0; i < m; ++i)
        out.Text(t.manufacture[i].Sprite, kItemTextSize);
    // All the stock counts come first, then the lists without gaps, so the reader has to finish
    // the counts before it can find the first list.
    for (const uint8_t count : t.stockCount)
        out.Le<uint8_t>(count);
    for (int32_t a = 0; a < kCampaignAreas; ++a)
        for (int32_t i = 0; i < t.stockCount[a]; ++i)
            out.Le<int32_t>(t.stock[a][i]);
    // The morph and terraform tables have a fixed number of rows, so no count precedes them. Their
    // descriptions follow separately below, and for the leading rows only.
    for (const MorphEntry& e : t.morphs) {
        out.Text(e.Name, kAlienNameSize);
        out.Text(e.Result, kAlienNameSize);
        out.Le<uint8_t>(e.Days);
    }
    for (const TerraformEntry& e : t.terraforms) {
        out.Text(e.Name, kAlienNameSize);
        out.Text(e.Result, kAlienNameSize);
        out.Le<uint8_t>(e.Days);
    }
    // Only the first 17 bytes of the locked list are stored. The three arrays after it go out
    // whole.
    out.Raw(std::span(t.morphLocked).first(kSaveMorphLockedBytes));
    out.Raw(t.terraformDone);
    out.Raw(t.morphsResearched);
    out.Raw(t.terraformsResearched);
    for (int32_t i = 0; i < kSaveMorphDescriptions; ++i)
        out.Text(t.morphs[i].Description, kAlienDescriptionSize);
    for (int32_t i = 0; i < kSaveTerraformDescriptions; ++i)
        out.Text(t.terraforms[i].Description, kAlienDescriptionSize);
    // Belongs to the terraform list written above. The count of the morph list is not here but at
    // the start of the counters block.
    out.Le<int32_t>(t.terraformsResearchedCount);
    out.Le<int16_t>(static_cast<int16_t>(t.alienResearch.viewerPosition));
}

// Each count is checked against its table before it limits a loop. Item numbers are checked as
// they are read, so that after a load they can index the research and manufacture tables.
void ReadResearch(CampSaveIn& in, CampaignSaveTables& t)
{
    const int32_t r = in.Count(in.Le<int32_t>("the research count"), kResearchRows, "the research count");
    t.researchCount = r;
    for (int32_t i = 0; i < r; ++i)
        in.Text(t.research[i].Name, kItemTextSize, "a research name");
    for (int32_t i = 0; i < r; ++i)
        in.Text(t.research[i].ProductType, kItemTextSize, "a research product");
    const int32_t q = in.Count(in.Le<uint8_t>("the requirement names"), kRequirementNames, "the requirement name count");
    t.requirementNameCount = static_cast<uint8_t>(q);
    for (int32_t i = 0; i < q; ++i)
        in.Text(t.requirementNames[i].data(), kRequirementNameSize, "a requirement name");
    for (int32_t a = 0; a < kAreaRows; ++a) {
        // The checked count is stored at once, because the requirements pass below loops over it
        // again.
        const int32_t n = in.Count(in.Le<int32_t>("an area's research list"), kResearchRows, "an area's research count");
        t.areaResearchCount[a] = n;
        for (int32_t i = 0; i < n; ++i) {
            const int16_t item = in.Le<int16_t>("an area's research list");
            // -1 is accepted besides the real item numbers.
            in.Check(item >= -1 && item < kResearchRows, "an area's research list names no research item");
            t.areaResearch[a][i] = item;
        }
    }
    for (int32_t a = 0; a < kAreaRows; ++a)
        for (int32_t i = 0; i < t.areaResearchCount[a]; ++i) {
            // Three requirement numbers share one word, lowest byte first: 0x00020105 names 5, 1
            // and 2. The top byte is kept but not checked.
            const int32_t word = in.Le<int32_t>("an area's requirements");
            for (const int32_t shift : {0, 8, 16})
                in.Check(((word >> shift) & 0xFF) < kRequirementNames, "a requirement names no requirement");
            t.areaRequirements[a][i] = word;
        }
    // Runs over the whole table, like the writer, even when fewer items are in use.
    for (ResearchItem& item : t.research)
        item.Days = in.Le<int32_t>("the research days");
    for (ResearchItem& item : t.research)
        item.ProductDays = in.Le<int32_t>("the research days");
    const int32_t m = in.Count(in.Le<int32_t>("the manufacture count"), kResearchRows, "the manufacture count");
    t.manufactureCount = m;
    for (int32_t i = 0; i < m; ++i)
        in.Text(t.manufacture[i].Name, kItemTextSize, "a manufacture name");
    for (int32_t i = 0; i < m; ++i)
        in.Text(t.manufacture[i].Type, kItemTextSize, "a manufacture type");
    for (int32_t a = 0; a < kAreaRows; ++a) {
        const int32_t k =
            in.Count(in.Le<int32_t>("an area's manufacture list"), kResearchRows, "an area's manufacture count");
        t.areaManufactureCount[a] = k;
        for (int32_t i = 0; i < k; ++i) {
            // Only the first byte of each field carries the entry.
            const auto item = static_cast<uint8_t>(in.Le<uint32_t>("an area's manufacture list") & 0xFF);
            // The item is unsigned, so the upper limit is the one test it needs.
            in.Check(item < kResearchRows, "an area's manufacture list names no manufacture item");
            t.areaManufacture[a][i] = item;
        }
    }
    for (int32_t i = 0; i < m; ++i)
        t.manufacture[i].Days = in.Le<int32_t>("the manufacture days");
    for (int32_t i = 0; i < r; ++i)
        in.Text(t.research[i].Sprite, kItemTextSize, "a research sprite");
    for (int32_t i = 0; i < m; ++i)
        in.Text(t.manufacture[i].Sprite, kItemTextSize, "a manufacture sprite");
    for (uint8_t& count : t.stockCount)
        count = static_cast<uint8_t>(
            in.Count(in.Le<uint8_t>("the stock counts"), kAreaStockEntries, "an area's stock count"));
    for (int32_t a = 0; a < kCampaignAreas; ++a)
        for (int32_t i = 0; i < t.stockCount[a]; ++i) {
            // A stock entry packs more than the item number. AreaStock_Item takes the number out
            // for the check, and the entry is kept as it was read.
            const int32_t entry = in.Le<int32_t>("an area's stock");
            in.Check(AreaStock_Item(entry) < kResearchRows, "an area's stock names no manufacture item");
            t.stock[a][i] = entry;
        }
    for (MorphEntry& e : t.morphs) {
        in.Text(e.Name, kAlienNameSize, "a morph subject");
        in.Text(e.Result, kAlienNameSize, "a morph subject");
        e.Days = in.Le<uint8_t>("a morph subject");
    }
    for (TerraformEntry& e : t.terraforms) {
        in.Text(e.Name, kAlienNameSize, "a terraform subject");
        in.Text(e.Result, kAlienNameSize, "a terraform subject");
        e.Days = in.Le<uint8_t>("a terraform subject");
    }
    // After a failure the source is empty, so the copy is left out and the table keeps its
    // captured bytes.
    const auto copyRaw = [&in](std::span<uint8_t> to, const char* what) {
        const auto raw = in.Raw(to.size(), what);
        if (in.Ok())
            std::copy(raw.begin(), raw.end(), to.begin());
    };
    copyRaw(std::span(t.morphLocked).first(kSaveMorphLockedBytes), "the locked morphs");
    copyRaw(t.terraformDone, "the terraforms done");
    copyRaw(t.morphsResearched, "the researched morphs");
    copyRaw(t.terraformsResearched, "the researched terraforms");
    for (int32_t i = 0; i < kSaveMorphDescriptions; ++i)
        in.Text(t.morphs[i].Description, kAlienDescriptionSize, "a morph description");
    for (int32_t i = 0; i < kSaveTerraformDescriptions; ++i)
        in.Text(t.terraforms[i].Description, kAlienDescriptionSize, "a terraform description");
    // The list itself was read above, before its length was known. CampSaveDecodeTables checks its
    // entries once all blocks are in.
    t.terraformsResearchedCount = in.Count(in.Le<int32_t>("the researched terraforms"), kAlienResearchedEntries,
                                           "the researched terraform count");
    t.alienResearch.viewerPosition = in.Le<int16_t>("the research viewer");
    // The position was stored in 16 signed bits, so both ends of the range are tested.
    in.Check(t.alienResearch.viewerPosition >= 0 && t.alienResearch.viewerPosition < kAlienResearchedEntries,
             "the research viewer stands outside its list");
}

// The brace lists give the order of the fields in the file. ReadSatellites has the same lists with
// addresses, and the two must be changed together. Fuel and Life are stored as text between binary
// fields, so a satellite's length in the file varies.
void WriteSatellites(CampSaveOut& out, const CampaignSaveTables& t)
{
    out.Le<int32_t>(t.satelliteCount);
    for (int32_t i = 0; i < t.satelliteCount; ++i) {
        const CampaignSatellite& s = t.satellites[i];
        out.Le<uint8_t>(s.Kind);
        for (const int32_t v : {s.X, s.Y, s.OrbitColour, s.Amplitude, s.Phase, s.FocusX, s.FocusY, s.Step, s.TintLit,
                                s.TintDark, s.Speed})
            out.Le<int32_t>(v);
        out.FloatText(s.Fuel);
        out.FloatText(s.Life);
        for (const int32_t v : {s.Present, s.State, s.TargetAmplitude, s.TargetPhase})
            out.Le<int32_t>(v);
        out.Le<int16_t>(s.Area);
        for (const int32_t v : {s.Flic, s.StillPortal, s.NormalFlic, s.BurnFlic, s.BurnFrames})
            out.Le<int32_t>(v);
    }
}

void ReadSatellites(CampSaveIn& in, CampaignSaveTables& t)
{
    const int32_t count =
        in.Count(in.Le<int32_t>("the satellites"), kMaxCampaignSatellites, "the satellite count");
    t.satelliteCount = count;
    for (int32_t i = 0; i < count; ++i) {
        CampaignSatellite& s = t.satellites[i];
        s.Kind = in.Le<uint8_t>("a satellite");
        // Taking addresses lets one loop fill the fields in the writer's order.
        for (int32_t* v : {&s.X, &s.Y, &s.OrbitColour, &s.Amplitude, &s.Phase, &s.FocusX, &s.FocusY, &s.Step,
                           &s.TintLit, &s.TintDark, &s.Speed})
            *v = in.Le<int32_t>("a satellite");
        s.Fuel = in.FloatText("a satellite's fuel");
        s.Life = in.FloatText("a satellite's life");
        for (int32_t* v : {&s.Present, &s.State, &s.TargetAmplitude, &s.TargetPhase})
            *v = in.Le<int32_t>("a satellite");
        s.Area = in.Le<int16_t>("a satellite");
        // -1 is accepted as well as the areas from 0 upward.
        in.Check(s.Area >= -1 && s.Area < kCampaignAreas, "a satellite watches no area");
        for (int32_t* v : {&s.Flic, &s.StillPortal, &s.NormalFlic, &s.BurnFlic, &s.BurnFrames})
            *v = in.Le<int32_t>("a satellite");
    }
}

void WriteTables(CampSaveOut& out, const CampaignSaveTables& t)
{
    for (const MapSize& size : t.mapSizes) {
        out.Le<int32_t>(size.width);
        out.Le<int32_t>(size.height);
    }
    std::array<uint8_t, kAreaRecordBytes> record{};
    for (const AreaRecord& area : t.areas) {
        AreaRecord_Pack(area, record);
        out.Raw(record);
    }
    std::array<uint8_t, kAreaStatusBytes> status{};
    for (size_t i = 0; i < t.areaStatus.size(); ++i) {
        // The record is encoded first and the attack bytes are laid over it afterwards, so the
        // encoder cannot overwrite them.
        AreaStatus_Encode(t.areaStatus[i], status);
        const uint8_t entry = t.attackOrder[i];
        // Stored one higher than in memory, which keeps 0 free to mean that nothing was stored:
        // area 0 is written as 1. The marker for a removed entry is written unchanged.
        status[kAttackOrderStoredAt] = entry == kAttackOrderRemoved ? entry : static_cast<uint8_t>(entry + 1);
        if (i == 0)
            status[kAttackCursorStoredAt] = static_cast<uint8_t>(t.attackCursor + 1);
        out.Raw(status);
    }
}

// The attack order's bytes as the area status records hold them, all 0 in a file
// written before they were kept.
struct StoredAttack {
    // Raw bytes, still one higher than the area or position they stand for. CampSaveTakeAttack
    // brings them back down.
    std::array<uint8_t, kCampaignAreas> order{};
    uint8_t cursor = 0;
};

// The attack bytes are only collected here. Judging them needs the list of lost areas, which comes
// later in the desk block.
void ReadTables(CampSaveIn& in, CampaignSaveTables& t, StoredAttack& stored)
{
    for (MapSize& size : t.mapSizes) {
        size.width = in.Le<int32_t>("the map sizes");
        size.height = in.Le<int32_t>("the map sizes");
    }
    for (AreaRecord& area : t.areas) {
        const auto raw = in.Raw(kAreaRecordBytes, "the area records");
        // Leaves at once, because the fixed-size view taken next needs a full record behind it.
        // The area status loop below does the same.
        if (!in.Ok())
            return;
        area = AreaRecord_Unpack(raw.first<kAreaRecordBytes>());
        // Both subjects may be -1; any other value has to be a row of the research or manufacture
        // table.
        in.Check(area.ResearchSubject >= -1 && area.ResearchSubject < kResearchRows &&
                     area.ManufactureSubject >= -1 && area.ManufactureSubject < kResearchRows,
                 "an area record names no research or manufacture item");
    }
    for (size_t i = 0; i < t.areaStatus.size(); ++i) {
        const auto raw = in.Raw(kAreaStatusBytes, "the area status");
        if (!in.Ok())
            return;
        t.areaStatus[i] = AreaStatus_Decode(raw.first<kAreaStatusBytes>());
        stored.order[i] = raw[kAttackOrderStoredAt];
        if (i == 0)
            stored.cursor = raw[kAttackCursorStoredAt];
    }
}

// The attack order and cursor as stored, each area at most once.
void CampSaveTakeAttack(CampSaveIn& in, const StoredAttack& stored, CampaignSaveTables& t)
{
    // The cursor was stored one higher, so 1 is the first place. A 0 here means the file holds an
    // order without its cursor, and it is refused.
    in.Check(stored.cursor >= 1 && stored.cursor <= kCampaignAreas, "the attack cursor is out of range");
    std::array<bool, kCampaignAreas> seen{};
    for (size_t i = 0; in.Ok() && i < stored.order.size(); ++i) {
        const uint8_t b = stored.order[i];
        // A removed entry keeps its place, so the positions behind it do not move and the cursor
        // still points at the same slot.
        if (b == kAttackOrderRemoved) {
            t.attackOrder[i] = b;
            continue;
        }
        in.Check(b != 0, "the attack order is incomplete");
        in.Check(b <= kCampaignAreas, "the attack order names no area");
        if (!in.Ok())
            return;
        // The byte 5 stands for area 4, hence the subtraction in the index. The range test above
        // has to come first, since 0 or a large byte would reach outside the array.
        in.Check(!seen[b - 1u], "the attack order names an area twice");
        seen[b - 1u] = true;
        t.attackOrder[i] = static_cast<uint8_t>(b - 1);
    }
    // The human campaign takes an area out of the order only once it is lost: one left
    // out before would never be attacked, and an order without any would end the attacks.
    if (t.side == 1)
        for (size_t a = 0; in.Ok() && a < kCampaignAreas; ++a)
            in.Check(seen[a] || t.areaLost[a] != 0,
                     "the attack order leaves out area " + std::to_string(a + 1) + ", which is not lost");
    t.attackCursor = static_cast<uint8_t>(stored.cursor - 1);
}

// A file written before the order was kept. Each attack step moves the cursor one place,
// so the cursor is the steps so far (mod 30); it is one place further for each area that
// fell before its turn came, which the file cannot tell. The areas known to be attacked
// (fallen, or under attack now, the one attacked last nearest) go behind the cursor, and
// the rest follow it in the order drawn at the start of this program's campaign: which of
// them were attacked and held, and the order they come in, the file does not say.
void CampSaveDeriveAttack(CampaignSaveTables& t)
{
    // The second remainder lifts a negative counter into range: with 30 areas, 64 gives 4 and -1
    // gives 29.
    const int32_t cursor = (t.attackCounter % kCampaignAreas + kCampaignAreas) % kCampaignAreas;
    std::array<bool, kCampaignAreas> listed{};
    std::array<uint8_t, kCampaignAreas> next{};
    size_t n = 0;
    // Drops numbers out of range and areas already listed, so the groups below may overlap.
    // Together they cover each area once, which fills the list completely.
    const auto add = [&](uint8_t area) {
        if (area < kCampaignAreas && !listed[area]) {
            listed[area] = true;
            next[n++] = area;
        }
    };
    const auto attacked = [&t](size_t a) { return t.areaLost[a] != 0 || t.areaStatus[a].State == AREA_UNDER_ATTACK; };
    for (const uint8_t area : t.attackOrder)
        if (area < kCampaignAreas && !attacked(area))
            add(area);
    // Picks up areas missing from the captured order, for instance those the running campaign had
    // removed from it.
    for (size_t a = 0; a < kCampaignAreas; ++a)
        if (!attacked(a))
            add(static_cast<uint8_t>(a));
    // Lost areas go in ahead of those under attack, so the latter end up nearest behind the
    // cursor. The age in the loop after this one wraps with the stamp's single byte: at counter
    // 300 a stamp of 40 gives (299 - 40) & 0xFF = 3 steps.
    for (size_t a = 0; a < kCampaignAreas; ++a)
        if (t.areaLost[a] != 0)
            add(static_cast<uint8_t>(a));
    // Under attack, the oldest first: the stamp is the step's low byte.
    for (int32_t age = 255; age >= 0; --age)
        for (size_t a = 0; a < kCampaignAreas; ++a)
            if (attacked(a) && t.areaLost[a] == 0 &&
                ((t.attackCounter - 1 - t.areaStatus[a].AttackStamp) & 0xFF) == age)
                add(static_cast<uint8_t>(a));
    // Lays the list around the ring from the cursor on. With 30 areas and the cursor at 4, the
    // first area goes to place 4, the 26th to place 29, the 27th to place 0 and the last to place
    // 3, just behind the cursor.
    for (size_t k = 0; k < next.size(); ++k)
        t.attackOrder[(static_cast<size_t>(cursor) + k) % next.size()] = next[k];
    t.attackCursor = static_cast<uint8_t>(cursor);
}

// The ten words of the alien research state, in the file's order.
template <typename Tables>
auto AlienResearchWords(Tables& t)
{
    // A template, so that the writer gets pointers to constant words and the reader gets pointers
    // it can store through, both from one list. All ten have to be of the same type for the array
    // to be deduced.
    auto& r = t.alienResearch;
    return std::array{&r.morphAllocation, &r.terraformAllocation, &t.alienSilicon,  &r.morphSubject,
                      &r.terraformSubject, &r.terraformDaysLeft,  &r.terraformDays, &r.morphDaysLeft,
                      &r.morphDays,        &t.alienMeter};
}

// The first count belongs to the morph list that WriteResearch has already put out. The attack
// counter also matters on its own: CampSaveDeriveAttack works out the cursor from it when a file
// holds no attack order.
void WriteCounters(CampSaveOut& out, const CampaignSaveTables& t)
{
    out.Le<int32_t>(t.morphsResearchedCount);
    out.Le<uint8_t>(t.attackDays);
    out.Le<uint8_t>(0);   // a byte no one reads
    out.Le<uint8_t>(t.missionLossCount);
    out.Le<int16_t>(t.attackCounter);
    out.Le<int32_t>(t.campaignMeter);
    for (const int32_t* word : AlienResearchWords(t))
        out.Le<int32_t>(*word);
    for (const uint16_t choice : t.terraformChoice)
        out.Le<uint16_t>(choice);
    out.Le<uint16_t>(t.alienResearch.flags);
}

void ReadCounters(CampSaveIn& in, CampaignSaveTables& t)
{
    t.morphsResearchedCount = in.Count(in.Le<int32_t>("the researched morphs"), kAlienResearchedEntries,
                                       "the researched morph count");
    t.attackDays = in.Le<uint8_t>("the campaign counters");
    // The value is dropped, but the byte has to be read to keep the position right for the fields
    // behind it.
    in.Le<uint8_t>("the campaign counters");
    t.missionLossCount = in.Le<uint8_t>("the campaign counters");
    t.attackCounter = in.Le<int16_t>("the campaign counters");
    t.campaignMeter = in.Le<int32_t>("the campaign counters");
    for (int32_t* word : AlienResearchWords(t))
        *word = in.Le<int32_t>("the alien research");
    // The low byte names the subject and a flag bit marks the choice as filled. Without the flag
    // the low byte means nothing and is not checked.
    for (uint16_t& choice : t.terraformChoice) {
        choice = in.Le<uint16_t>("the terraform choices");
        in.Check(!(choice & kTerraformChoiceFilled) || (choice & 0xFF) < kTerraformEntries,
                 "a terraform choice names no terraform subject");
    }
    t.alienResearch.flags = in.Le<uint16_t>("the alien research");
    const AlienResearchRecord& r = t.alienResearch;
    // Morph subjects count from 0 and terraform subjects from kAlienTerraformBase. Both have to be
    // in range even when no research is running.
    in.Check(r.morphSubject >= 0 && r.morphSubject < kMorphEntries, "the running morph subject is out of range");
    in.Check(r.terraformSubject >= kAlienTerraformBase && r.terraformSubject < kAlienTerraformBase + kTerraformEntries,
             "the running terraform subject is out of range");
}

// The battle summary's 21 bytes in the desk's block.
constexpr std::array kBattleSummaryFields = {
    Fields_At<&BattleSummaryRecord::level>(0),         Fields_At<&BattleSummaryRecord::siliconLeft>(1),
    Fields_At<&BattleSummaryRecord::battleLength>(2),  Fields_At<&BattleSummaryRecord::siliconMined>(12),
    Fields_At<&BattleSummaryRecord::resourcesLeft>(13), Fields_At<&BattleSummaryRecord::missionScore>(17)};
// Stops the build if the offsets above do not fit the size of the block. They describe the file
// and are independent of how the record lies in memory.
static_assert(Fields_Cover(kBattleSummaryFields, kBattleSummaryBytes));

void WriteDesk(CampSaveOut& out, const CampaignSaveTables& t)
{
    out.Le<int32_t>(t.attackMarker.x);
    out.Le<int32_t>(t.attackMarker.y);
    // The located point goes out with y before x, unlike the markers around it. ReadDesk takes it
    // in the same order.
    out.Le<int32_t>(t.locatedY);
    out.Le<int32_t>(t.locatedX);
    // The survey marker's x twice: its y has never been stored.
    out.Le<int32_t>(t.surveyMarker.x);
    out.Le<int32_t>(t.surveyMarker.x);
    out.Le<int32_t>(t.surveyArea);
    out.Le<uint8_t>(t.currentArea);
    // The record is packed through the field table instead of being copied, so padding in memory
    // does not reach the file.
    std::array<uint8_t, kBattleSummaryBytes> battle{};
    Fields_Write(kBattleSummaryFields, t.battle, std::span(battle));
    out.Raw(battle);
    // The whole clock, with the time of day that the calendar block leaves out.
    for (const int32_t v : {t.clock.Day, t.clock.Month, t.clock.Year, t.clock.Hours, t.clock.Minutes, t.clock.Elapsed})
        out.Le<int32_t>(v);
    for (int32_t n = 1; n <= kCampaignAreas; ++n) {
        const AreaLandingRecord& l = t.landing[n];
        out.Le<int32_t>(l.X);
        out.Le<int32_t>(l.Z);
        out.Le<int32_t>(l.Strength);
        out.Le<int16_t>(l.MapX);
        out.Le<int16_t>(l.MapZ);
        out.Le<int16_t>(l.MapWidth);
        out.Le<int16_t>(l.MapHeight);
    }
    for (int32_t a = 0; a < kAreaRows; ++a) {
        out.Le<int32_t>(t.globeX[a]);
        out.Le<int32_t>(t.globeY[a]);
    }
    out.Raw(t.areaOrder);
    out.Raw(t.areaLost);
    out.Le<int32_t>(t.reportLineCount);
    // All lines are written, whatever the count says, so this part has a fixed size. A line gives
    // its first 255 bytes.
    for (const SatsTextLine& line : t.reportLines)
        out.Raw(std::span(reinterpret_cast<const uint8_t*>(line.data()), kSaveReportLineBytes));
}

void ReadDesk(CampSaveIn& in, CampaignSaveTables& t)
{
    t.attackMarker.x = in.Le<int32_t>("the desk state");
    t.attackMarker.y = in.Le<int32_t>("the desk state");
    t.locatedY = in.Le<int32_t>("the desk state");
    t.locatedX = in.Le<int32_t>("the desk state");
    t.surveyMarker.x = in.Le<int32_t>("the desk state");
    // Takes the second copy into x as well, which moves past it. The marker's y keeps the value
    // captured from the running game.
    t.surveyMarker.x = in.Le<int32_t>("the desk state");
    t.surveyArea = in.Le<int32_t>("the desk state");
    in.Check(t.surveyArea >= 0 && t.surveyArea < kCampaignAreas, "the survey area is out of range");
    t.currentArea = in.Le<uint8_t>("the desk state");
    // kCampaignAreas itself is allowed here, one more than for the survey area above.
    in.Check(t.currentArea <= kCampaignAreas, "the current area is out of range");
    const auto battle = in.Raw(kBattleSummaryBytes, "the battle summary");
    if (in.Ok()) {
        Fields_Read(kBattleSummaryFields, battle.first<kBattleSummaryBytes>(), t.battle);
        // The text came in as raw bytes, so a final zero is forced for code that reads it as a
        // string.
        t.battle.battleLength[sizeof t.battle.battleLength - 1] = '\0';
    }
    // Replaces the date from the calendar block, so the month has to be checked again below.
    for (int32_t* v : {&t.clock.Day, &t.clock.Month, &t.clock.Year, &t.clock.Hours, &t.clock.Minutes, &t.clock.Elapsed})
        *v = in.Le<int32_t>("the clock");
    in.Check(t.clock.Month >= 0 && t.clock.Month < 12 && t.clock.Hours >= 0 && t.clock.Hours < 24 &&
                 t.clock.Minutes >= 0 && t.clock.Minutes < 60,
             "the clock is out of range");
    for (int32_t n = 1; n <= kCampaignAreas; ++n) {
        AreaLandingRecord& l = t.landing[n];
        l.X = in.Le<int32_t>("the landing points");
        l.Z = in.Le<int32_t>("the landing points");
        l.Strength = in.Le<int32_t>("the landing points");
        l.MapX = in.Le<int16_t>("the landing points");
        l.MapZ = in.Le<int16_t>("the landing points");
        l.MapWidth = in.Le<int16_t>("the landing points");
        l.MapHeight = in.Le<int16_t>("the landing points");
    }
    for (int32_t a = 0; a < kAreaRows; ++a) {
        t.globeX[a] = in.Le<int32_t>("the globe positions");
        t.globeY[a] = in.Le<int32_t>("the globe positions");
    }
    for (uint8_t& slot : t.areaOrder) {
        slot = in.Le<uint8_t>("the area order");
        in.Check(slot < kCampaignAreas, "the area order names no level slot");
    }
    for (uint8_t& lost : t.areaLost)
        lost = in.Le<uint8_t>("the lost areas");
    // Says how many lines are in use; the loop below still reads them all, as the writer put them
    // all out.
    t.reportLineCount = in.Count(in.Le<int32_t>("the area report"), kSatsPageLines, "the report line count");
    for (SatsTextLine& line : t.reportLines) {
        const auto raw = in.Raw(kSaveReportLineBytes, "the area report");
        if (!in.Ok())
            return;
        std::copy(raw.begin(), raw.end(), line.begin());
        // The 255 bytes from the file need not contain a zero, so the one behind them ends the
        // line.
        line[kSaveReportLineBytes] = '\0';
    }
}

void WriteSulphur(CampSaveOut& out, const CampaignSaveTables& t)
{
    std::array<uint8_t, kSulphurGridBytes> grid{};
    SulphurGrid_Encode(t.sulphur, grid);
    out.Raw(grid);
}

void ReadSulphur(CampSaveIn& in, CampaignSaveTables& t)
{
    const auto raw = in.Raw(kSulphurGridBytes, "the sulphur map");
    if (!in.Ok())
        return;
    // The counts are checked as stored: the decoder would only empty a bad one.
    in.Count(Bytes_GetLe<int32_t>(&raw[0]), kSulphurSources, "the plume count");
    in.Count(Bytes_GetLe<int32_t>(&raw[4]), kSulphurSources, "the cleaner count");
    in.Count(Bytes_GetLe<int32_t>(&raw[8]), kSulphurSources, "the trail count");
    // Decoded into a local map, so the loops below can check entries before the map is taken over.
    const SulphurMap m = SulphurGrid_Decode(raw.first<kSulphurGridBytes>());
    // A refused count ends the check here, before the decoded counts limit any loop.
    if (!in.Ok())
        return;
    // Both numbers are unsigned, so an upper limit for each is enough. Only entries within the
    // counts are tested.
    const auto onGrid = [](uint8_t column, uint8_t row) { return column < kSulphurColumns && row < kSulphurRows; };
    for (int32_t i = 0; i < m.PlumeCount; ++i)
        in.Check(onGrid(m.Plumes[i].Column, m.Plumes[i].Row), "a plume lies outside the sulphur map");
    for (int32_t i = 0; i < m.TrailCount; ++i)
        in.Check(onGrid(m.Trails[i].Column, m.Trails[i].Row), "a trail lies outside the sulphur map");
    for (int32_t i = 0; i < m.CleanerCount; ++i)
        in.Check(onGrid(m.Cleaners[i].Column, m.Cleaners[i].Row) && m.Cleaners[i].Area < kCampaignAreas,
                 "a cleaner lies outside the sulphur map");
    for (const auto& row : m.Cells)
        for (const SulphurCell& cell : row)
            in.Check(cell.Wind <= 8, "a sulphur cell's wind is out of range");
    t.sulphur = m;
}

// The order of these calls is the file format. There are no block marks in the file, so a reader
// finds a block only by having read all those before it.
std::vector<uint8_t> CampSaveEncodeTables(const CampaignSaveTables& t)
{
    CampSaveOut out;
    WriteCalendar(out, t);
    WriteResearch(out, t);
    WriteSatellites(out, t);
    WriteTables(out, t);
    WriteCounters(out, t);
    WriteDesk(out, t);
    WriteSulphur(out, t);
    // The move avoids a copy: a member of a local object is not moved out on return by itself.
    return std::move(out.bytes);
}

// Returns the first problem or an empty string. No test is needed between the blocks, since a
// failed reader does nothing further. The tables passed in may be half filled after an error and
// should then be dropped.
std::string CampSaveDecodeTables(std::span<const uint8_t> bytes, CampaignSaveTables& t, uint32_t side)
{
    CampSaveIn in(bytes);
    StoredAttack stored;
    ReadCalendar(in, t, side);
    ReadResearch(in, t);
    ReadSatellites(in, t);
    ReadTables(in, t, stored);
    ReadCounters(in, t);
    ReadDesk(in, t);
    ReadSulphur(in, t);
    // Lists whose counts come later in the file.
    for (int32_t i = 0; in.Ok() && i < t.morphsResearchedCount; ++i)
        in.Check(t.morphsResearched[i] < kMorphEntries, "a researched morph names no morph subject");
    for (int32_t i = 0; in.Ok() && i < t.terraformsResearchedCount; ++i)
        in.Check(t.terraformsResearched[i] < kTerraformEntries, "a researched terraform names no terraform subject");
    // A file of the right layout ends exactly here. Left over bytes mean that its fields do not
    // line up with these readers, even if the values happened to pass.
    if (in.Ok() && in.Left() != 0)
        in.Fail(std::to_string(in.Left()) + " bytes follow the sulphur map");
    // One byte other than 0 is enough to count as a stored order. Such a file then has to pass all
    // the checks in CampSaveTakeAttack; it does not fall back to the derived order.
    const bool orderKept =
        stored.cursor != 0 || std::any_of(stored.order.begin(), stored.order.end(), [](uint8_t b) { return b != 0; });
    if (in.Ok() && orderKept)
        CampSaveTakeAttack(in, stored, t);
    else if (in.Ok())
        CampSaveDeriveAttack(t);
    return in.error;
}

}  // namespace

// Side 2 gets its own file name and any other side the human one: slot 3 gives sagame03.gme or
// shgame03.gme in the work folder. The slot is not checked here.
std::string CampaignSave_Path(int32_t side, int32_t slot)
{
    char path[512];
    std::snprintf(path, sizeof path, side == 2 ? "%s\\sagame%02d.gme" : "%s\\shgame%02d.gme", Game.WorkPath, slot);
    return path;
}

// The copy holds all the saved tables at once, so it is placed on the heap and not on the stack.
std::vector<uint8_t> CampaignSave_Encode()
{
    auto tables = std::make_unique<CampaignSaveTables>();
    CampSaveCapture(*tables);
    return CampSaveEncodeTables(*tables);
}

// All or nothing: the game's tables are touched only after the last check has passed. The call
// after that has to wait until they hold the loaded campaign. A side of 0 accepts a save of either
// side.
std::string CampaignSave_Decode(std::span<const uint8_t> bytes, uint32_t side)
{
    auto tables = std::make_unique<CampaignSaveTables>();
    CampSaveCapture(*tables);
    std::string error = CampSaveDecodeTables(bytes, *tables, side);
    if (error.empty()) {
        CampSaveApply(*tables);
        Campaign_TakeStartAreas();
    }
    return error;
}

// The same reading and the same checks as a load, but the result is dropped, so the running
// campaign does not change.
std::string CampaignSave_Check(std::span<const uint8_t> bytes, uint32_t side)
{
    auto tables = std::make_unique<CampaignSaveTables>();
    CampSaveCapture(*tables);
    return CampSaveDecodeTables(bytes, *tables, side);
}

namespace {

// The slot's file read whole: empty, or why not, the slot and the file named.
std::string CampSaveReadSlot(int32_t side, int32_t slot, std::vector<uint8_t>& bytes)
{
    if (slot < 1 || slot > kCampaignSaveSlots)
        return "NO CAMPAIGN SAVE SLOT " + std::to_string(slot);
    const std::string path = CampaignSave_Path(side, slot);
    YRL_File* file = File_Open(path.c_str(), "rb");
    if (!file)
        return SaveGame_SlotText("FAILED TO OPEN THE SAVE", slot, path);
    const int32_t length = File_Length(file);
    // A negative length becomes 0 here, since cast to an unsigned size it would ask for an
    // enormous buffer. The test below still reports it as a failed read.
    bytes.assign(static_cast<size_t>(std::max(length, 0)), 0);
    // An empty file counts as read and skips the read call. It is refused later, when the calendar
    // cannot be found in it.
    const bool read = length >= 0 && (bytes.empty() || File_Read(bytes.data(), length, 1, file) == length);
    File_Close(file);
    return read ? std::string() : SaveGame_SlotText("FAILED TO READ THE SAVE", slot, path);
}

// Names the slot and the file in front of the decoder's reason, so the message tells the player
// which save is meant.
std::string CampSaveDamaged(int32_t side, int32_t slot, const std::string& error)
{
    return SaveGame_SlotText("DAMAGED CAMPAIGN SAVE", slot, CampaignSave_Path(side, slot)) + ": " + error;
}

}  // namespace

// Tells whether a slot could be loaded, without loading it: an empty string means yes. A file that
// cannot be read and one with bad contents give different messages.
std::string CampaignSave_SlotProblem(int32_t side, int32_t slot)
{
    std::vector<uint8_t> bytes;
    if (std::string problem = CampSaveReadSlot(side, slot, bytes); !problem.empty())
        return problem;
    const std::string error = CampaignSave_Check(bytes, static_cast<uint32_t>(side));
    return error.empty() ? error : CampSaveDamaged(side, slot, error);
}

// Gives 1 for success and 0 for failure, the reverse of File_Save, where 0 is success. The slot
// belongs to the side now being played.
int32_t SaveGame_WriteCampaign(int32_t slot)
{
    if (slot < 1 || slot > kCampaignSaveSlots)
        return 0;
    const std::string path = CampaignSave_Path(static_cast<int32_t>(Game.Side), slot);
    // Written whole or not at all: a full disc or a crash keeps the previous save.
    const std::vector<uint8_t> bytes = CampaignSave_Encode();
    // Cleared so that a caller finds a reason from this save in errno and not one left by an
    // earlier call. A refused slot returns before this and leaves errno alone.
    errno = 0;
    return File_Save(path.c_str(), bytes.data(), static_cast<int32_t>(bytes.size())) == 0 ? 1 : 0;
}

void SaveGame_SaveCampaign()
{
    // The portal and the font are noted before the slot box opens, because they have to be put
    // back once it has closed.
    const int32_t portal = CurrentPortal;
    const int32_t font = Text_CurrentFont;
    const int32_t slot = SaveGame_Select(1);
    if (font >= 0)
        Text_SetFont(font);
    // The portal is asked again whether it is active, since its number alone does not show that it
    // still exists.
    if (portal >= 0 && Portal_Active(portal)) {
        Portal_Select(portal);
        Portal_Display(portal);
    }
    // The old save is kept when the new one cannot be written, and the player is told why.
    if (slot >= 1 && slot <= kCampaignSaveSlots && SaveGame_WriteCampaign(slot) == 0) {
        // errno is read first, before building the texts and showing the box can change it.
        const std::string why = SaveGame_WriteReason(errno);
        const std::string path = CampaignSave_Path(static_cast<int32_t>(Game.Side), slot);
        SaveGame_ShowFailure(SaveGame_SlotText("SAVE FAILED", slot, path) + ": " + why + ". " + kCampaignNotSaved);
        if (portal >= 0 && Portal_Active(portal))
            Portal_Display(portal);
    }
}

// Returns an empty string on success. On any error the running campaign is unchanged. The side is
// noted before decoding, because a load writes Game.Side as well.
std::string SaveGame_ReadCampaign(int32_t slot)
{
    const auto side = static_cast<int32_t>(Game.Side);
    std::vector<uint8_t> bytes;
    if (std::string problem = CampSaveReadSlot(side, slot, bytes); !problem.empty())
        return problem;
    // Passing the side makes a file saved by the other one fail, even if it was copied under this
    // side's name.
    if (const std::string error = CampaignSave_Decode(bytes, static_cast<uint32_t>(side)); !error.empty())
        return CampSaveDamaged(side, slot, error);
    // The clock goes on from the second it was saved at, not from when the menu set it.
    Campaign_ClockResume();
    return {};
}

// For callers that just need yes or no: 1 when loaded, 0 after the reason has been shown to the
// player.
int32_t SaveGame_LoadCampaign(int32_t slot)
{
    const std::string error = SaveGame_ReadCampaign(slot);
    if (error.empty())
        return 1;
    SaveGame_ShowFailure(error);
    return 0;
}
