// The mission save header's bytes and the checks a header passes before it is loaded.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/select/score.h"
#include "game/sgselect/missionsave.h"
#include "game/shared/startstate.h"

namespace {

// Every field but the magic is set here, so a header keeps the magic it is constructed with.
// Difficulty 3, side 2 and mode 0 make it acceptable to a load asking for side 2 and mode 0, which
// lets each check case below change only what it is about.
MissionSaveHeader SampleMissionSave()
{
    MissionSaveHeader h;
    h.mission = 7;
    h.difficulty = 3;
    h.side = 2;
    h.missionFlag = 255;
    h.score = 1000;
    h.mode = 0;
    return h;
}

}  // namespace

TEST(MissionSaveBytes, FieldsAtTheirOffsetsWithTheScoreBigEndian)
{
    const auto b = MissionSave_Encode(SampleMissionSave());
    // The magic fills bytes 0 to 7 and four single-byte fields follow. The score 1000 is
    // 0x000003E8, so bytes 12 to 15 hold 00 00 03 E8, and the mode at byte 16 makes 17 in all.
    // Spelling the bytes out catches an encoder and decoder that agree with each other on a wrong
    // layout.
    const std::array<uint8_t, kMissionSaveBytes> expected = {'Q', 'J', '_', '_', '_', 'N', 'Q', 'F', 7, 3, 2, 255,
                                                              0x00, 0x00, 0x03, 0xE8, 0};
    EXPECT_EQ(b, expected);
    const MissionSaveHeader back = MissionSave_Decode(b);
    EXPECT_EQ(back.magic, kMissionSaveMagic);
    EXPECT_EQ(back.mission, 7);
    EXPECT_EQ(back.difficulty, 3);
    EXPECT_EQ(back.side, 2);
    EXPECT_EQ(back.missionFlag, 255);
    EXPECT_EQ(back.score, 1000);
    EXPECT_EQ(back.mode, 0);
}

TEST(MissionSaveBytes, NegativeScoreSurvivesTheRoundTrip)
{
    MissionSaveHeader h = SampleMissionSave();
    // As a 32-bit word this is 0xFFFE1DC0, so the high bytes and the sign must both survive. Only
    // the byte form is tested: the acceptance check refuses negative scores.
    h.score = -123456;
    EXPECT_EQ(MissionSave_Decode(MissionSave_Encode(h)).score, -123456);
}

TEST(MissionSaveBytes, ShortFileReadsMissingBytesAsZero)
{
    const auto full = MissionSave_Encode(SampleMissionSave());
    // Twelve bytes stop just before the score, so the mission at byte 8 is still read while the
    // sample's 1000 is lost.
    const MissionSaveHeader h = MissionSave_Decode(std::span<const uint8_t>(full.data(), 12));
    EXPECT_EQ(h.mission, 7);
    EXPECT_EQ(h.score, 0);
    EXPECT_EQ(h.mode, 0);
    // With no input even the magic comes back as zeros, not as the value a new header starts with,
    // so an empty file cannot pass for a save.
    EXPECT_EQ(MissionSave_Decode(std::span<const uint8_t>()).magic, (std::array<char, 8>{}));
}

struct MissionSaveCheckCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(MissionSaveHeader&);
    // The side and mode the load asks for, as opposed to those stored in the header.
    uint32_t side;
    uint8_t mode;
    bool accepted;
    int32_t missions = 30;   // of a side in the data set (QJ_LEVELS)
};

TEST(MissionSaveChecks, RefusesOtherSideModeMagicAndValuesOutsideTheSeries)
{
    const MissionSaveCheckCase cases[] = {
        {"matching header", [](MissionSaveHeader&) {}, 2, 0, true},
        {"other side's file", [](MissionSaveHeader&) {}, 1, 0, false},
        {"saved in a campaign", [](MissionSaveHeader& h) { h.mode = 1; }, 2, 0, false},
        {"bad magic", [](MissionSaveHeader& h) { h.magic[7] = 'X'; }, 2, 0, false},
        {"mission 0", [](MissionSaveHeader& h) { h.mission = 0; }, 2, 0, false},
        {"mission 31", [](MissionSaveHeader& h) { h.mission = 31; }, 2, 0, false},
        {"mission 30", [](MissionSaveHeader& h) { h.mission = 30; }, 2, 0, true},
        {"difficulty 0", [](MissionSaveHeader& h) { h.difficulty = 0; }, 2, 0, false},
        {"difficulty 4", [](MissionSaveHeader& h) { h.difficulty = 4; }, 2, 0, false},
        // The series of the save's difficulty bounds its mission: an easy one is 15 long,
        // and none is longer than the data set's.
        {"easy mission 15", [](MissionSaveHeader& h) { h.difficulty = 1, h.mission = 15; }, 2, 0, true},
        {"easy mission 16", [](MissionSaveHeader& h) { h.difficulty = 1, h.mission = 16; }, 2, 0, false},
        {"medium mission 16", [](MissionSaveHeader& h) { h.difficulty = 2, h.mission = 16; }, 2, 0, true},
        {"mission 3 of a set of 3", [](MissionSaveHeader& h) { h.mission = 3; }, 2, 0, true, 3},
        {"mission 4 of a set of 3", [](MissionSaveHeader& h) { h.mission = 4; }, 2, 0, false, 3},
        {"easy mission 4 of a set of 3", [](MissionSaveHeader& h) { h.difficulty = 1, h.mission = 4; }, 2, 0, false, 3},
        // The score a series can reach, 0 up to the bound, and the stored values past it.
        {"score 0", [](MissionSaveHeader& h) { h.score = 0; }, 2, 0, true},
        {"the highest score", [](MissionSaveHeader& h) { h.score = kMissionScoreMax; }, 2, 0, true},
        {"score 0x80000000", [](MissionSaveHeader& h) { h.score = INT32_MIN; }, 2, 0, false},
        {"score 0xFFFFFFFF", [](MissionSaveHeader& h) { h.score = -1; }, 2, 0, false},
    };
    // The limit is a global shared with other tests. The loop uses EXPECT, which carries on after
    // a failure, so the restore below is still reached.
    const int32_t limit = MissionLimit;
    for (const auto& c : cases) {
        MissionSaveHeader h = SampleMissionSave();
        c.change(h);
        MissionLimit = c.missions;
        EXPECT_EQ(MissionSave_Acceptable(h, c.side, c.mode), c.accepted) << c.name;
    }
    MissionLimit = limit;
    // A short file of a missions save passes the mode check but not the mission's.
    const auto full = MissionSave_Encode(SampleMissionSave());
    // Eight bytes hold just the magic. The mode reads as 0, as asked, but mission 0 is below the
    // first one.
    EXPECT_FALSE(MissionSave_Acceptable(MissionSave_Decode(std::span<const uint8_t>(full.data(), 8)), 2, 0));
}
