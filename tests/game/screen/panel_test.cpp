#include "game/screen/panel.h"

#include <gtest/gtest.h>

#include "game/building/building.h"
#include "game/object/object.h"
#include "tests/support/testsupport.h"

namespace {

struct TrackCase {
    const char* name;
    InfoPanelRecord panel;
    int32_t button;
    int32_t x, z;        // written, or the start value 7
    int32_t openAfter;
};

class TrackedPosition : public ::testing::TestWithParam<TrackCase> {
protected:
    void SetUp() override
    {
        ObjectTable = {};
        ObjectCount = 1;
        BuildingCount = 2;
        Object_ClearKeys();
        ObjectTable[0].X = 300 << 16 | 0xFFFF;
        ObjectTable[0].Z = 400 << 16;
        KeyMap[5] = 0;
        KeyKind[5] = KEY_OBJECT;
        BuildingTable[1].X = 640;
        BuildingTable[1].Z = 992;
        KeyMap[6] = 1;
        KeyKind[6] = KEY_BUILDING;
        BuildingTable[0].X = kBuildingRemoved;
        KeyMap[8] = 0;
        KeyKind[8] = KEY_BUILDING;
        PanelLastUsed = 0;
    }
};

TEST_P(TrackedPosition, WritesWhatTheWindowFollows)
{
    const TrackCase& c = GetParam();
    InfoPanel[1] = c.panel;
    int32_t x = 7, z = 7;
    Panel_GetTrackedPos(1, &x, &z, c.button);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(z, c.z);
    EXPECT_EQ(InfoPanel[1].open, c.openAfter);
    EXPECT_EQ(PanelLastUsed, c.panel.open && c.panel.active ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackedPosition,
    ::testing::Values(TrackCase{"Unit", {5, 1, 1, -1, PANEL_TRACKS_UNIT}, 1, 300, 400, 1},
                      TrackCase{"Building", {-1, 1, 1, 6, PANEL_TRACKS_BUILDING}, 1, 640, 992, 1},
                      TrackCase{"RightButtonResets", {5, 1, 1, -1, PANEL_TRACKS_UNIT}, 4, 300, 400, 0},
                      TrackCase{"UnitGone", {9, 1, 1, -1, PANEL_TRACKS_UNIT}, 1, 7, 7, 1},
                      TrackCase{"KeyOfABuildingAsUnit", {6, 1, 1, -1, PANEL_TRACKS_UNIT}, 1, 7, 7, 1},
                      TrackCase{"BuildingRemoved", {-1, 1, 1, 8, PANEL_TRACKS_BUILDING}, 1, 7, 7, 1},
                      TrackCase{"NotActive", {5, 1, 0, -1, PANEL_TRACKS_UNIT}, 4, 7, 7, 1}),
    test::CaseName{});

}  // namespace
