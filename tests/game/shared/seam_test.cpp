// A call that goes up through a slot nobody filled ends the program naming the call,
// rather than jumping through a null pointer.
#include <gtest/gtest.h>

#include "game/shared/lobbyrun.h"

namespace {

int32_t Started()
{
    return 1;
}

TEST(Seam, AFilledSlotAnswersAndAnEmptyOneEndsTheProgramNamingTheCall)
{
    LobbyRun.run = &Started;
    EXPECT_EQ(Lobby_Run(), 1);
    LobbyRun = {};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Lobby_Run(), ::testing::ExitedWithCode(1), "Nothing answers Lobby_Run");
}

}  // namespace
