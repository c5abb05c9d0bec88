/*
 * Keeps the campaign's world and moves it on: which area is attacked next, which have fallen, how
 * sulphur spreads over the grid and when the campaign ends. The state lives in globals shared by
 * the functions, and the Encode and Decode pairs turn parts of it into fixed byte layouts. For a
 * new campaign Campaign_InitAreas must run before Campaign_ChooseOrder, which copies the landing
 * strengths. Campaign_SulphurDay moves the grid by a day, while Campaign_UpdateAreas acts on
 * AttackDays, starting attacks and plumes, marking fallen areas and testing for the end. Areas
 * count from 0, except in MapSizes and AreaLanding, which count from 1.
 */
#include "game/gamework/areas.h"

#include <climits>
#include <cstring>

#include "engine/draw/draw.h"
#include "engine/keys/keys.h"
#include "engine/maths/bytes.h"
#include "engine/maths/maths.h"
#include "engine/sound/sound.h"
#include "engine/timer/timer.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/shared/switches.h"
#include "game/gamework/campaignend.h"
#include "game/shared/frontstate.h"

std::array<AreaStatusRecord, kCampaignAreas> AreaStatus{};
// No order before a human campaign draws one: an alien campaign's save holds it so.
std::array<uint8_t, kCampaignAreas> AttackOrder = [] {
    std::array<uint8_t, kCampaignAreas> none{};
    none.fill(kAttackOrderRemoved);
    return none;
}();
// A position in AttackOrder, not an area number. It is kept below kCampaignAreas by the remainder
// taken wherever it moves.
uint8_t AttackCursor = 0;
// Rises with each call of Campaign_NextAttack; its low byte becomes the AttackStamp of the area
// attacked.
int16_t AttackCounter = 0;
// Days of the present attack, shared by all areas under attack. At 7 the next attack starts and
// the count goes back to 0.
uint8_t AttackDays = 0;
// The area numbers opened at the start besides area 0. Here 0 means none, which is free to use
// because area 0 is opened in any case.
uint8_t ExtraOpenArea1 = 0;
uint8_t ExtraOpenArea2 = 0;
// Starts at 50, 100 or 150 by difficulty; at 0 or below Campaign_UpdateAreas ends the campaign
// with result 1.
int32_t CampaignMeter = 0;
int32_t AlienMeter = 0;
uint8_t MissionLossCount = 0;
// Kept apart from AreaStatus, whose record is wiped when an area falls, so the loss is still known
// afterwards.
std::array<uint8_t, kCampaignAreas> AreaLost{};
// One slot more than there are areas, because it is indexed from 1; slot 0 is not filled.
std::array<AreaLandingRecord, kCampaignAreas + 1> AreaLanding{};
std::array<CampaignSatellite, kMaxCampaignSatellites> CampaignSatellites{};
int32_t CampaignSatelliteCount = 0;
std::array<CampaignSatellite, 3> SatTemplate{};
SulphurMap SulphurGrid{};
// Below 0 means no sample is loaded, and the attack then starts without a sound.
int32_t AreaAttackSample = -1;

namespace {

void AreasPutFloat(uint8_t* p, float f)
{
    // The bits are copied unchanged into an integer, so the value survives a save exactly and the
    // byte order is fixed as low byte first.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Bytes_PutLe<uint32_t>(p, v);
}
float AreasGetFloat(const uint8_t* p)
{
    const uint32_t v = Bytes_GetLe<uint32_t>(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Does no range check: callers wrap or test both numbers first.
SulphurCell& AreasCell(int32_t row, int32_t column)
{
    return SulphurGrid.Cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// The second remainder is needed because C++ gives a negative one for a negative v: with n 10, -1
// gives -1, then 9. The grid thus joins up at opposite edges, for rows as well as columns.
int32_t AreasWrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

// One step downwind; an unknown direction stays put like "no wind".
SulphurCellAt AreasDownwind(SulphurCellAt at, uint8_t wind)
{
    // Directions run round in eighths: 1 is a row less, 3 a column more, 5 a row more, 7 a column
    // less, and the even ones are the diagonals between. 0 is no wind.
    static constexpr int8_t kRowStep[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
    static constexpr int8_t kColumnStep[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
    if (wind > 8)
        wind = 0;
    return {AreasWrap(at.row + kRowStep[wind], kSulphurRows), AreasWrap(at.column + kColumnStep[wind], kSulphurColumns)};
}

void AreasAddLevel(SulphurCell& c, int32_t amount)
{
    // Added in 32 bits and held at 255, as a byte would wrap: 200 plus 100 gives 255, not 44.
    // Amounts must not be negative, since nothing holds the sum at 0.
    const int32_t v = c.Level + amount;
    c.Level = static_cast<uint8_t>(v > 255 ? 255 : v);
}

// Each plume walks downwind from its source, at most Length steps, and adds sulphur to the cells
// it enters. The wind is read anew in each cell, so the path may bend.
void AreasPlumesDay()
{
    for (int32_t i = 0; i < SulphurGrid.PlumeCount && i < kSulphurSources; ++i) {
        SulphurPlume& p = SulphurGrid.Plumes[static_cast<size_t>(i)];
        SulphurCellAt at{AreasWrap(p.Row, kSulphurRows), AreasWrap(p.Column, kSulphurColumns)};
        const SulphurCellAt own = at;
        for (int32_t step = 0; step < p.Length; ++step) {
            // A fifth is lost and half the rest is passed on, while the cell itself keeps its
            // level. From 100 the next cell gets 40; if it was empty it passes on 16, then 6, 2
            // and 1, and there the walk stops because the share falls below 1.
            int32_t level = AreasCell(at.row, at.column).Level;
            level -= level / 5;
            const int32_t h = level / 2;
            if (h < 1)
                break;
            const uint8_t wind = AreasCell(at.row, at.column).Wind;
            at = AreasDownwind(at, wind);
            AreasAddLevel(AreasCell(at.row, at.column), h);
            // Without wind the share has gone back into the same cell, once; going on would add to
            // it again and again.
            if (wind == 0 || wind > 8)
                break;
        }
        // The plume reaches one cell further each day; the limit keeps the byte from wrapping to
        // 0.
        if (p.Length < 255)
            ++p.Length;
        // The source is refilled after the walk, so today's 100 starts to spread tomorrow.
        AreasAddLevel(AreasCell(own.row, own.column), 100);
    }
}

// Fills the gap with the last trail, so the order of trails is not kept and a caller's reference
// to slot i now means another trail.
void AreasRemoveTrail(int32_t i)
{
    const int32_t last = SulphurGrid.TrailCount - 1;
    SulphurGrid.Trails[static_cast<size_t>(i)] = SulphurGrid.Trails[static_cast<size_t>(last)];
    SulphurGrid.Trails[static_cast<size_t>(last)] = {};
    SulphurGrid.TrailCount = last;
}

// A trail is what an ended plume leaves: nothing refills it, and it shortens from its near end as
// cells run low. The stored row and column are those of its first remaining cell.
void AreasTrailsDay()
{
    for (int32_t i = 0; i < SulphurGrid.TrailCount && i < kSulphurSources; ++i) {
        SulphurTrail& t = SulphurGrid.Trails[static_cast<size_t>(i)];
        SulphurCellAt at{AreasWrap(t.Row, kSulphurRows), AreasWrap(t.Column, kSulphurColumns)};
        // The first cell is halved each day, so the trail fades even where the wind brings nothing
        // away.
        AreasCell(at.row, at.column).Level /= 2;
        int32_t start = t.Start, length = t.Length;
        for (int32_t k = start; k < start + length; ++k) {
            SulphurCell& cell = AreasCell(at.row, at.column);
            int32_t level = cell.Level;
            level -= level / 5;
            const int32_t h = level / 2;
            bool dropped = false;
            // Tested after the fifth is taken off: a level of 11 leaves 9 and the cell is emptied,
            // while 12 leaves 10 and stays. Start goes up as Length goes down, so their sum, the
            // far end of the trail, does not move.
            if (level < 10) {
                cell.Level = 0;
                ++start;
                --length;
                t.Start = static_cast<uint8_t>(start);
                t.Length = static_cast<uint8_t>(length);
                dropped = true;
                if (start + length - 1 <= k) {
                    // The last trail takes this slot and waits for tomorrow.
                    AreasRemoveTrail(i);
                    break;
                }
            }
            const uint8_t wind = cell.Wind;
            at = AreasDownwind(at, wind);
            if (wind == 0 || wind > 8)
                k = length;
            // The last cell passes nothing on, so a trail does not grow beyond the length its
            // plume had.
            if (start + length - 1 <= k)
                break;
            AreasAddLevel(AreasCell(at.row, at.column), h);
            // The next cell becomes the trail's first, and tomorrow's walk begins there.
            if (dropped) {
                t.Column = static_cast<uint8_t>(at.column);
                t.Row = static_cast<uint8_t>(at.row);
            }
        }
    }
}

// Unlike the wind, a cleaner does not reach across the grid's edges: neighbours outside are
// skipped. Where two cleaners' squares overlap, both take their part in turn.
void AreasCleanersDay()
{
    for (int32_t i = 0; i < SulphurGrid.CleanerCount && i < kSulphurSources; ++i) {
        const SulphurCleaner& c = SulphurGrid.Cleaners[static_cast<size_t>(i)];
        // A cleaner placed off the grid is passed over, since AreasCell does not check.
        if (c.Row >= kSulphurRows || c.Column >= kSulphurColumns)
            continue;
        SulphurCell& own = AreasCell(c.Row, c.Column);
        if (Maths_Random() % 100 < 50)
            own.Level = 0;
        else
            own.Level /= 2;
        for (int32_t dr = -1; dr <= 1; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc) {
                const int32_t r = c.Row + dr, col = c.Column + dc;
                if ((dr == 0 && dc == 0) || r < 0 || r >= kSulphurRows || col < 0 || col >= kSulphurColumns)
                    continue;
                SulphurCell& n = AreasCell(r, col);
                // Takes a whole-number quarter: 100 becomes 75, but 3 stays 3, so the last traces
                // remain in neighbouring cells.
                n.Level = static_cast<uint8_t>(n.Level - n.Level / 4);
            }
    }
}

}  // namespace

// The byte positions are the saved format and must match AreaStatus_Decode. Bytes 7 to 9 are not
// used and stay 0 from the fill.
void AreaStatus_Encode(const AreaStatusRecord& r, std::span<uint8_t, kAreaStatusBytes> out)
{
    std::fill(out.begin(), out.end(), uint8_t{0});
    out[0] = r.AttackStamp;
    out[1] = r.State;
    out[2] = r.Open;
    out[3] = r.PowerOpened;
    out[4] = r.Strength;
    out[5] = r.OpenedAtStart;
    out[6] = r.StartManufactureCount;
    Bytes_PutLe<uint32_t>(&out[10], static_cast<uint32_t>(r.StartPopulation));
}

AreaStatusRecord AreaStatus_Decode(std::span<const uint8_t, kAreaStatusBytes> in)
{
    AreaStatusRecord r;
    r.AttackStamp = in[0];
    r.State = in[1];
    r.Open = in[2];
    r.PowerOpened = in[3];
    r.Strength = in[4];
    r.OpenedAtStart = in[5];
    r.StartManufactureCount = in[6];
    r.StartPopulation = static_cast<int32_t>(Bytes_GetLe<uint32_t>(&in[10]));
    return r;
}

// Writes the record without gaps: Kind at 0, eleven numbers from 1, two floats at 45 and 49, four
// numbers from 53, the 16-bit Area at 69 and five numbers from 71, which makes 91 bytes. The order
// within the arrays is the order on the disc.
void CampaignSatellite_Encode(const CampaignSatellite& s, std::span<uint8_t, kCampaignSatelliteBytes> out)
{
    uint8_t* p = out.data();
    p[0] = s.Kind;
    const int32_t before[] = {s.X, s.Y, s.OrbitColour, s.Amplitude, s.Phase, s.FocusX, s.FocusY, s.Step,
                              s.TintLit, s.TintDark, s.Speed};
    for (size_t i = 0; i < std::size(before); ++i)
        Bytes_PutLe<uint32_t>(p + 1 + 4 * i, static_cast<uint32_t>(before[i]));
    AreasPutFloat(p + 45, s.Fuel);
    AreasPutFloat(p + 49, s.Life);
    const int32_t after[] = {s.Present, s.State, s.TargetAmplitude, s.TargetPhase};
    for (size_t i = 0; i < std::size(after); ++i)
        Bytes_PutLe<uint32_t>(p + 53 + 4 * i, static_cast<uint32_t>(after[i]));
    Bytes_PutLe<uint16_t>(p + 69, static_cast<uint16_t>(s.Area));
    const int32_t tail[] = {s.Flic, s.StillPortal, s.NormalFlic, s.BurnFlic, s.BurnFrames};
    for (size_t i = 0; i < std::size(tail); ++i)
        Bytes_PutLe<uint32_t>(p + 71 + 4 * i, static_cast<uint32_t>(tail[i]));
}

CampaignSatellite CampaignSatellite_Decode(std::span<const uint8_t, kCampaignSatelliteBytes> in)
{
    const uint8_t* p = in.data();
    auto i32 = [p](size_t at) { return static_cast<int32_t>(Bytes_GetLe<uint32_t>(p + at)); };
    CampaignSatellite s;
    s.Kind = p[0];
    // Pointers to the members in the same order as the encoder's values; a change to one list must
    // be made in the other as well.
    int32_t* before[] = {&s.X, &s.Y, &s.OrbitColour, &s.Amplitude, &s.Phase, &s.FocusX, &s.FocusY, &s.Step,
                         &s.TintLit, &s.TintDark, &s.Speed};
    for (size_t i = 0; i < std::size(before); ++i)
        *before[i] = i32(1 + 4 * i);
    s.Fuel = AreasGetFloat(p + 45);
    s.Life = AreasGetFloat(p + 49);
    int32_t* after[] = {&s.Present, &s.State, &s.TargetAmplitude, &s.TargetPhase};
    for (size_t i = 0; i < std::size(after); ++i)
        *after[i] = i32(53 + 4 * i);
    s.Area = static_cast<int16_t>(Bytes_GetLe<uint16_t>(p + 69));
    int32_t* tail[] = {&s.Flic, &s.StillPortal, &s.NormalFlic, &s.BurnFlic, &s.BurnFrames};
    for (size_t i = 0; i < std::size(tail); ++i)
        *tail[i] = i32(71 + 4 * i);
    return s;
}

// Writes every slot of the three lists, used or not, so the size does not depend on the counts.
// The third and fourth bytes differ by list: a trail ends in Length and Start, a cleaner in Spare
// and Area.
void SulphurGrid_Encode(const SulphurMap& m, std::span<uint8_t, kSulphurGridBytes> out)
{
    uint8_t* p = out.data();
    Bytes_PutLe<uint32_t>(p, static_cast<uint32_t>(m.PlumeCount));
    Bytes_PutLe<uint32_t>(p + 4, static_cast<uint32_t>(m.CleanerCount));
    Bytes_PutLe<uint32_t>(p + 8, static_cast<uint32_t>(m.TrailCount));
    p += 12;
    for (const SulphurPlume& s : m.Plumes) {
        *p++ = s.Column; *p++ = s.Row; *p++ = s.Length; *p++ = s.Spare;
    }
    for (const SulphurTrail& s : m.Trails) {
        *p++ = s.Column; *p++ = s.Row; *p++ = s.Length; *p++ = s.Start;
    }
    for (const SulphurCleaner& s : m.Cleaners) {
        *p++ = s.Column; *p++ = s.Row; *p++ = s.Spare; *p++ = s.Area;
    }
    for (const auto& row : m.Cells)
        for (const SulphurCell& c : row) {
            *p++ = c.Wind; *p++ = c.Level; *p++ = c.Source; *p++ = c.Spare;
        }
}

SulphurMap SulphurGrid_Decode(std::span<const uint8_t, kSulphurGridBytes> in)
{
    // Counts from a file are held to the lists' size.
    auto count = [](uint32_t v) { return static_cast<int32_t>(v > kSulphurSources ? 0 : v); };
    const uint8_t* p = in.data();
    SulphurMap m;
    // A count above kSulphurSources becomes 0 rather than the limit, and so does a negative one,
    // which reads as a very large unsigned number. The entries are still read, to keep the
    // position right.
    m.PlumeCount = count(Bytes_GetLe<uint32_t>(p));
    m.CleanerCount = count(Bytes_GetLe<uint32_t>(p + 4));
    m.TrailCount = count(Bytes_GetLe<uint32_t>(p + 8));
    p += 12;
    for (SulphurPlume& s : m.Plumes) {
        // The four bytes fill the members in the order they are declared, so that order in the
        // struct is part of the format.
        s = {p[0], p[1], p[2], p[3]};
        p += 4;
    }
    for (SulphurTrail& s : m.Trails) {
        s = {p[0], p[1], p[2], p[3]};
        p += 4;
    }
    for (SulphurCleaner& s : m.Cleaners) {
        s = {p[0], p[1], p[2], p[3]};
        p += 4;
    }
    for (auto& row : m.Cells)
        for (SulphurCell& c : row) {
            c = {p[0], p[1], p[2], p[3]};
            p += 4;
        }
    return m;
}

// A grid cell covers 25 globe units each way: a globe Y of 130 falls in row 5. An area number out
// of range gives the cell of area 0.
SulphurCellAt Campaign_AreaCell(int32_t area)
{
    const size_t a = static_cast<size_t>(area >= 0 && area < kCampaignAreas ? area : 0);
    return {AreasWrap(AreaGlobeY[a] / 25, kSulphurRows), AreasWrap(AreaGlobeX[a] / 25, kSulphurColumns)};
}

void Campaign_UpdatePollution()
{
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        const SulphurCellAt at = Campaign_AreaCell(a);
        // The level as a percentage of 255: 51 gives 20.
        CampaignAreas[static_cast<size_t>(a)].Pollution =
            static_cast<float>(AreasCell(at.row, at.column).Level) / 255.0f * 100.0f;
    }
}

// Picks a random landing point and strength for each area that has a usable map size. The
// generator is seeded from the clock for this and gets its old seed back at the end, so the draws
// made elsewhere go on as if nothing had happened.
void Campaign_InitAreas()
{
    Campaign_ReadMapSizes();
    const int32_t seed = Maths_GetRandomSeed();
    Maths_SetRandomSeed(static_cast<int32_t>(Timer_GetTicks()));
    for (int32_t n = 1; n <= kCampaignAreas; ++n) {
        const MapSize& size = MapSizes[static_cast<size_t>(n)];
        // A size the 16-bit map fields cannot hold is left out like a missing one.
        if (size.width <= 0 || size.height <= 0 || size.width > 4095 || size.height > 4095)
            continue;
        AreaLandingRecord& l = AreaLanding[static_cast<size_t>(n)];
        const int32_t wide = size.width * 32, high = size.height * 32;
        l.X = Maths_Random() % wide;
        l.Z = Maths_Random() % high;
        // Gives 64 to 255, which fits the byte Campaign_ChooseOrder puts it in.
        l.Strength = Maths_Random() % 192 + 64;
        // The largest accepted size, 4095, gives 32760 and just fits 16 bits.
        l.MapWidth = static_cast<int16_t>(size.width * 8);
        l.MapHeight = static_cast<int16_t>(size.height * 8);
        // The same point on the smaller scale: with a width of 100, X 1600 of 3200 becomes MapX
        // 400 of 800.
        l.MapX = static_cast<int16_t>(static_cast<float>(l.MapWidth) * (static_cast<float>(l.X) / static_cast<float>(wide)));
        l.MapZ = static_cast<int16_t>(static_cast<float>(l.MapHeight) * (static_cast<float>(l.Z) / static_cast<float>(high)));
    }
    Maths_SetRandomSeed(seed);
}

// Sets up a new campaign: a random attack order, fresh area records and the areas open from the
// start.
void Campaign_ChooseOrder()
{
    AttackOrder.fill(kAttackOrderRemoved);
    CampaignMeter = Game.Difficulty == 1 ? 50 : Game.Difficulty == 3 ? 150 : 100;
    int32_t filled = 0;
    while (filled < kCampaignAreas) {
        // Numbers already placed are drawn again until every area stands in the order exactly
        // once.
        const auto r = static_cast<uint8_t>(Maths_Random() % kCampaignAreas);
        bool seen = false;
        for (int32_t i = 0; i < filled; ++i)
            seen = seen || AttackOrder[static_cast<size_t>(i)] == r;
        if (!seen)
            AttackOrder[static_cast<size_t>(filled++)] = r;
    }
    AreaStatus.fill({});
    for (int32_t i = 0; i < kCampaignAreas; ++i) {
        AreaStatusRecord& st = AreaStatus[static_cast<size_t>(i)];
        st.Strength = static_cast<uint8_t>(AreaLanding[static_cast<size_t>(i + 1)].Strength & 0xFF);
        // People times a million outgrows 32 bits: held at the largest value.
        const double start = static_cast<double>(CampaignAreas[static_cast<size_t>(i)].Population) * 1000000.0;
        // Held before the cast, because converting a double outside the 32-bit range is undefined:
        // a Population of 2500 makes 2500000000 and is stored as 2147483647.
        st.StartPopulation = start >= 2147483647.0 ? INT32_MAX : start <= -2147483648.0 ? INT32_MIN
                                                                                      : static_cast<int32_t>(start);
        st.StartManufactureCount = static_cast<uint8_t>(AreaManufactureCount[static_cast<size_t>(i)] & 0xFF);
        st.State = AREA_QUIET;
    }
    AttackCounter = 0;
    AreaStatus[0].Open = 1;
    // A campaign played before in the same run must not keep its extra areas open.
    ExtraOpenArea1 = ExtraOpenArea2 = 0;
    if (Game.Difficulty != 3) {
        // Gives 6 to 25. It is drawn even for language 0, which then uses 19 instead.
        const int32_t r = Maths_Random() % 20 + 6;
        ExtraOpenArea1 = static_cast<uint8_t>(Game.Language == 0 ? 19 : r);
        AreaStatus[ExtraOpenArea1].Open = 1;
        AreaStatus[ExtraOpenArea1].OpenedAtStart = 1;
    }
    if (Game.Difficulty == 1) {
        int32_t r = Maths_Random() % 20 + 6;
        // Only the first extra area can be open in this range, so one step up is always free: a
        // second draw of 19 after 19 opens 20.
        if (AreaStatus[static_cast<size_t>(r)].Open)
            ++r;
        ExtraOpenArea2 = static_cast<uint8_t>(r);
        AreaStatus[static_cast<size_t>(r)].Open = 1;
        // The marks 1 and 2 let Campaign_TakeStartAreas tell the two extra areas apart later.
        AreaStatus[static_cast<size_t>(r)].OpenedAtStart = 2;
    }
    AttackCursor = 0;
}

// Rebuilds the two extra area numbers from the marks in AreaStatus, so the records must be in
// place first. Area 0 is left out because 0 means none.
void Campaign_TakeStartAreas()
{
    ExtraOpenArea1 = ExtraOpenArea2 = 0;
    for (int32_t a = 1; a < kCampaignAreas; ++a) {
        const uint8_t mark = AreaStatus[static_cast<size_t>(a)].OpenedAtStart;
        if (mark == 1)
            ExtraOpenArea1 = static_cast<uint8_t>(a);
        else if (mark == 2)
            ExtraOpenArea2 = static_cast<uint8_t>(a);
    }
    // A human file that marks none: an English start below HARD always opens area 19;
    // the drawn areas of the other languages, and EASY's second one, cannot be told.
    if (ExtraOpenArea1 == 0 && ExtraOpenArea2 == 0 && Game.Side == 1 && Game.Difficulty != 3 && Game.Language == 0)
        ExtraOpenArea1 = 19;
}

void Campaign_StartPlume(SulphurCellAt at)
{
    SulphurCell& cell = AreasCell(at.row, at.column);
    // The source flag makes repeated calls harmless: Campaign_UpdateAreas calls this again for an
    // area that stays under attack, and the level must not fall back to 20.
    if (cell.Source)
        return;
    cell.Source = 1;
    cell.Level = 20;
    if (SulphurGrid.PlumeCount >= 0 && SulphurGrid.PlumeCount < kSulphurSources)
        SulphurGrid.Plumes[static_cast<size_t>(SulphurGrid.PlumeCount++)] = {
            static_cast<uint8_t>(at.column), static_cast<uint8_t>(at.row), 1, 0};
}

// Turns the plume at this cell into a trail of the same length, so that its sulphur fades over the
// following days instead of stopping at once. A cell that is no source is left alone.
void Campaign_EndPlume(SulphurCellAt at)
{
    SulphurCell& cell = AreasCell(at.row, at.column);
    if (!cell.Source)
        return;
    cell.Source = 0;
    for (int32_t i = 0; i < SulphurGrid.PlumeCount && i < kSulphurSources; ++i) {
        SulphurPlume& p = SulphurGrid.Plumes[static_cast<size_t>(i)];
        if (p.Column != at.column || p.Row != at.row)
            continue;
        // The trail is taken before the last plume is moved into this slot, because p refers to
        // the slot and would then describe another plume.
        if (SulphurGrid.TrailCount >= 0 && SulphurGrid.TrailCount < kSulphurSources)
            SulphurGrid.Trails[static_cast<size_t>(SulphurGrid.TrailCount++)] = {p.Column, p.Row, p.Length, 0};
        const int32_t last = SulphurGrid.PlumeCount - 1;
        p = SulphurGrid.Plumes[static_cast<size_t>(last)];
        SulphurGrid.Plumes[static_cast<size_t>(last)] = {};
        SulphurGrid.PlumeCount = last;
        return;
    }
}

void Campaign_AddSatellite(int32_t templateIndex)
{
    // A wrong template or a full list adds nothing, and the caller is not told.
    if (templateIndex < 0 || templateIndex > 2 || CampaignSatelliteCount < 0 ||
        CampaignSatelliteCount >= kMaxCampaignSatellites)
        return;
    CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(CampaignSatelliteCount++)];
    // Saved before the template overwrites the whole slot.
    const CampaignSatellite keep = s;
    s = SatTemplate[static_cast<size_t>(templateIndex)];
    // The flics and pictures belong to the slot, not to the template.
    s.Flic = keep.Flic;
    s.StillPortal = keep.StillPortal;
    s.NormalFlic = keep.NormalFlic;
    s.BurnFlic = keep.BurnFlic;
    s.BurnFrames = keep.BurnFrames;
}

// The order counts: cleaners work on what plumes and trails have spread today, and the areas'
// pollution is taken from the finished grid.
void Campaign_SulphurDay()
{
    AreasPlumesDay();
    AreasTrailsDay();
    AreasCleanersDay();
    Campaign_UpdatePollution();
}

namespace {

// The game-over voice of the language, played to its end.
void AreasGameOverVoice()
{
    static constexpr std::array<const char*, 5> kAreasGameOver = {
        "sfx\\gameover.wav", "sfx\\french\\gameover.wav", "sfx\\voiceg\\gameover.wav", "sfx\\voices\\gameover.wav",
        "sfx\\voices\\gameover.wav"};
    if (!SoundOn)
        return;
    // Languages from 5 up have no entry and use the first one.
    const int32_t sample = Sound_LoadWav(kAreasGameOver[Game.Language < 5 ? Game.Language : 0]);
    if (sample < 0)
        return;
    const int32_t voice = Sound_PlaySample(sample, 0, -1, -1, 0);
    // Waits for the voice before the sample is freed, as it is still being played from; a voice
    // that did not start is not waited for.
    while (voice >= 0 && Sound_VoiceDone(voice) == 0)
        Keys_Idle();
    Sound_FreeSample(sample);
}

// One of four conditions is enough: all areas lost, none with funds above 50, none with people, or
// none that is open and not lost. Funds and people of lost areas still count.
bool AreasCampaignLost()
{
    bool allLost = true, anyFunds = false, anyPeople = false, anyOpen = false;
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        const AreaRecord& r = CampaignAreas[static_cast<size_t>(a)];
        const bool lost = AreaLost[static_cast<size_t>(a)] != 0;
        allLost = allLost && lost;
        anyFunds = anyFunds || r.Funds > 50;
        anyPeople = anyPeople || r.Population > 0.0f;
        anyOpen = anyOpen || (AreaStatus[static_cast<size_t>(a)].Open && !lost);
    }
    return allLost || !anyFunds || !anyPeople || !anyOpen;
}

}  // namespace

// Returns -1 only when the campaign has ended and quiet is set; then the voice and the end call
// are left out. Otherwise it returns 0, also after an end. Loss is tested before the meter, so it
// wins if both hold.
int32_t Campaign_UpdateAreas(int32_t quiet)
{
    if (AttackDays >= 7) {
        if (SoundOn && AreaAttackSample >= 0)
            Sound_PlaySample(AreaAttackSample, 0, -1, -1, 0);
        Campaign_NextAttack();
        AttackDays = 0;
        // Moves past the area just attacked, so that the next search begins with the one after it.
        AttackCursor = static_cast<uint8_t>((AttackCursor + 1) % kCampaignAreas);
    }
    // An attack begun in this same call has AttackDays at 0 and starts no plume yet.
    for (int32_t a = 0; a < kCampaignAreas; ++a)
        if (AreaStatus[static_cast<size_t>(a)].State == AREA_UNDER_ATTACK && AttackDays >= 3)
            Campaign_StartPlume(Campaign_AreaCell(a));
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        if (AreaLost[static_cast<size_t>(a)])
            continue;
        const bool fallen = CampaignAreas[static_cast<size_t>(a)].Population <= 0.0f ||
                            (AreaStatus[static_cast<size_t>(a)].State == AREA_UNDER_ATTACK && AttackDays >= kAttackFallDays);
        if (fallen) {
            AreaLost[static_cast<size_t>(a)] = 1;
            // AreaLost is set first, so the area is skipped from now on although its wiped record
            // looks new.
            Campaign_ClearAreaStatus(a);
        }
    }
    if (AreasCampaignLost()) {
        Game.MissionResult = 2;
        EndState = 2;
        if (quiet)
            return -1;
        AreasGameOverVoice();
        CampaignEndCall();
        return 0;
    }
    if (CampaignMeter > 0)
        return 0;
    Game.MissionResult = 1;
    EndState = 2;
    Game.Side = 1;
    if (quiet)
        return -1;
    CampaignEndCall();
    return 0;
}

// Lost areas are struck from the order before the search, so they cannot be chosen. The counter
// rises afterwards, which gives the first attack stamp 0, and it rises even if no area was left.
void Campaign_NextAttack()
{
    for (int32_t a = 0; a < kCampaignAreas; ++a)
        if (AreaLost[static_cast<size_t>(a)])
            for (uint8_t& o : AttackOrder)
                if (o == a)
                    o = kAttackOrderRemoved;
    Campaign_AttackStart();
    ++AttackCounter;
}

// Looks through the whole order once, from the cursor on and round to its start. With the cursor
// at 3, slot 3 removed and area 7 in slot 4, the cursor moves to 4 and area 7 is attacked. Returns
// 255 when no area is left.
int32_t Campaign_AttackStart()
{
    for (int32_t k = 0; k < kCampaignAreas; ++k) {
        const int32_t pos = (AttackCursor + k) % kCampaignAreas;
        const uint8_t area = AttackOrder[static_cast<size_t>(pos)];
        if (area == kAttackOrderRemoved || area >= kCampaignAreas)
            continue;
        AttackCursor = static_cast<uint8_t>(pos);
        AreaStatus[area].State = AREA_UNDER_ATTACK;
        AreaStatus[area].AttackStamp = static_cast<uint8_t>(AttackCounter & 0xFF);
        return 0;
    }
    return 255;
}

void Campaign_ClearAreaStatus(int32_t area)
{
    if (area >= 0 && area < kCampaignAreas)
        AreaStatus[static_cast<size_t>(area)] = {};
}

// Packs a 16-bit colour of 5 bits red, 6 green and 5 blue that darkens as the value rises from 0
// to 255. At 0 the parts are 31, 48 and 20. At 255 the inner casts cut to 30, 63 and 30, three
// tenths of these are 9, 18 and 9, and 22, 30 and 11 remain.
uint16_t Campaign_HeatColour(int32_t value)
{
    const double v = value / 255.0;
    const int32_t red = 31 - static_cast<int32_t>(0.3 * static_cast<int32_t>(v * 38 * 0.81578946));
    const int32_t green = 48 - static_cast<int32_t>(0.3 * static_cast<int32_t>(v * 36 * 1.75));
    const int32_t blue = 20 - static_cast<int32_t>(0.3 * static_cast<int32_t>(v * 36 * 0.8611111));
    return static_cast<uint16_t>((red & 31) << 11 | (green & 63) << 5 | (blue & 31));
}

void Campaign_DrawHeatCell(int32_t value, int32_t x, int32_t y)
{
    // Set first, because the box call takes no colour of its own.
    Draw_SetColour(Campaign_HeatColour(value), 0, DRAW_SOLID);
    Draw_BoxFill(x, y, x + 26, y + 26);
}
