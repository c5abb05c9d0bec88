// The scripted input's route: which lines are read and what they become, which are
// refused, and a program's own verbs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/shell/inputroute.h"
#include "tests/support/testsupport.h"

namespace {

// One row of the table: the text of a route, whether it is to be read, and the fields its single
// command must then hold. A refused row leaves the verb empty and the numbers zero, and nothing
// compares them.
struct RouteCase {
    const char* name;
    const char* text;
    bool read;
    const char* verb;   // of the only command read
    // What the three hold depends on the verb: "click 10 20 right" gives 10, 20 and 1, "hold space
    // 20" gives the key's code 0x39 and then 20, and "until" has its number in a and its key in c.
    int32_t a, b, c;
    // Rows that leave this out still check it: their command's word must be empty.
    const char* word = "";
};

class InputRoute : public ::testing::TestWithParam<RouteCase> {};

// The reader takes a path, so the text goes through a temporary file. With no extra reader passed,
// only the route's own verbs are known.
bool ReadRouteText(const std::string& text, std::vector<RouteCommand>& route, const RouteVerbReader& extra = nullptr)
{
    // Named by the process: the builds' test programs run side by side.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tavrosk-route-" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which writes the text out and
    // closes the file before it is read below.
    std::ofstream(path) << text;
    const bool ok = InputRoute_Read(path.c_str(), route, extra);
    std::filesystem::remove(path);
    return ok;
}

TEST_P(InputRoute, ReadsOrRefusesTheLine)
{
    const RouteCase& c = GetParam();
    std::vector<RouteCommand> route;
    // An assertion, so that a line wrongly refused ends the case here and route[0] is not reached.
    ASSERT_EQ(ReadRouteText(c.text, route), c.read);
    if (!c.read)
        return;
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0].verb, c.verb);
    EXPECT_EQ(route[0].a, c.a);
    EXPECT_EQ(route[0].b, c.b);
    EXPECT_EQ(route[0].c, c.c);
    EXPECT_EQ(route[0].word, c.word);
}

// Limits stand in pairs, the last value taken and one refused: "hold" reads 2147483646 but not
// 2147483647, while "until mission-frame" still reads 2147483647. A second word after "until
// screen" must be a key's name, so "lobby nosuchkey" is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputRoute,
    ::testing::Values(RouteCase{"KeyByName", "key esc  # a comment\n", true, "key", 0x01, 2, 0},
                      RouteCase{"ExtendedKeyByCode", "key 0xC8\n", true, "key", 0xC8, 2, 0},
                      RouteCase{"Hold", "hold space 20\n", true, "hold", 0x39, 20, 0},
                      RouteCase{"RightClick", "click 10 20 right\n", true, "click", 10, 20, 1},
                      RouteCase{"UntilFileTapping", "until-file /tmp/go space\n", true, "until-file", 0, 0, 0x39},
                      RouteCase{"UntilWithNumberAndKey", "until mission-frame 5 space\n", true, "until", 5, 0, 0x39},
                      RouteCase{"UntilWithKeyOnly", "until mission-over esc\n", true, "until", 0, 0, 0x01},
                      RouteCase{"UntilWithWord", "until screen menu\n", true, "until", 0, 0, 0, "menu"},
                      RouteCase{"UntilWithWordAndKey", "until screen lobby space\n", true, "until", 0, 0, 0x39, "lobby"},
                      RouteCase{"UntilWithWordAndNoKey", "until screen lobby nosuchkey\n", false, "", 0, 0, 0},
                      RouteCase{"TypeLettersAndDigits", "type anna15\n", true, "type", 0, 0, 0},
                      RouteCase{"UnknownKey", "key nosuchkey\n", false, "", 0, 0, 0},
                      RouteCase{"KeyCodeTooLarge", "key 0x100\n", false, "", 0, 0, 0},
                      RouteCase{"HoldWithoutFrames", "hold space\n", false, "", 0, 0, 0},
                      RouteCase{"ClickOtherButton", "click 1 2 middle\n", false, "", 0, 0, 0},
                      RouteCase{"TypeUntypable", "type a-b\n", false, "", 0, 0, 0},
                      RouteCase{"NegativeWait", "wait -1\n", false, "", 0, 0, 0},
                      RouteCase{"UnknownVerb", "shot menu\n", false, "", 0, 0, 0},
                      // Numbers at and past their ranges: a pointer position a window
                      // message carries, frame counts the step counter counts one past.
                      RouteCase{"MoveAtTheEdges", "move -32768 32767\n", true, "move", -32768, 32767, 0},
                      RouteCase{"MovePastTheEdge", "move -2147483648 0\n", false, "", 0, 0, 0},
                      RouteCase{"ClickPastTheEdge", "click 0 40000\n", false, "", 0, 0, 0},
                      RouteCase{"HoldLongest", "hold space 2147483646\n", true, "hold", 0x39, 2147483646, 0},
                      RouteCase{"HoldTooLong", "hold space 2147483647\n", false, "", 0, 0, 0},
                      RouteCase{"WaitTooLong", "wait 2147483647\n", false, "", 0, 0, 0},
                      RouteCase{"UntilFrameTooFar", "until mission-frame 99999999999\n", false, "", 0, 0, 0},
                      RouteCase{"UntilFrameFarthest", "until mission-frame 2147483647\n", true, "until",
                                2147483647, 0, 0},
                      RouteCase{"UntilNegativeFrame", "until mission-frame -1\n", false, "", 0, 0, 0},
                      RouteCase{"WaitNotAWholeNumber", "wait 1.5\n", false, "", 0, 0, 0},
                      // Words after a command's last one.
                      RouteCase{"KeyAndMore", "key esc now\n", false, "", 0, 0, 0},
                      RouteCase{"MoveAndMore", "move 1 2 3\n", false, "", 0, 0, 0},
                      RouteCase{"ClickAndMore", "click 1 2 right twice\n", false, "", 0, 0, 0},
                      RouteCase{"UntilAndMore", "until screen menu space again\n", false, "", 0, 0, 0},
                      RouteCase{"WaitAndMore", "wait 5 frames\n", false, "", 0, 0, 0}),
    test::CaseName());

TEST(InputRouteProgramVerbs, AreReadByTheProgramAndRefusedWithout)
{
    std::vector<RouteCommand> route;
    // The verb is already in the command when this is called, and the stream stands at the words
    // after it. It answers true only for its own verb with a word following.
    const auto shot = [](RouteCommand& c, std::istringstream& words) {
        return c.verb == "shot" && static_cast<bool>(words >> c.name);
    };
    ASSERT_TRUE(ReadRouteText("wait 3\n\nshot menu\nmove 1 2\n", route, shot));
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[1].name, "menu");
    EXPECT_EQ(route[1].line, 3);
    EXPECT_TRUE(InputRoute_Instant(route[2]));
    EXPECT_FALSE(InputRoute_Instant(route[0]));
    std::vector<RouteCommand> none;
    EXPECT_FALSE(ReadRouteText("shot menu\n", none));
    // The program's verbs take no words past their own either.
    std::vector<RouteCommand> more;
    // The reader itself accepts this line: it takes "menu" and leaves "big" in the stream. The
    // refusal comes from the check for words left over afterwards.
    EXPECT_FALSE(ReadRouteText("shot menu big\n", more, shot));
}

// A line refused says where and why.
TEST(InputRouteRefusal, NamesTheLineAndTheFault)
{
    // The expected text begins at the colon before the line number. What precedes it in the output
    // is not compared, since the file's name carries the process number and changes between runs.
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"wait 1\nmove -2147483648 0\n", ":2: cannot read 'move -2147483648 0': -2147483648 is out of range (-32768 to 32767)"},
        {"hold space 2147483647\n", ":1: cannot read 'hold space 2147483647': 2147483647 is out of range (1 to 2147483646)"},
        {"\n\nuntil mission-frame 99999999999\n", ":3: cannot read 'until mission-frame 99999999999': 99999999999 is out of range"},
        {"key esc now\n", ":1: cannot read 'key esc now': 'now' follows the command's last word"},
    };
    for (const auto& c : cases) {
        std::vector<RouteCommand> route;
        testing::internal::CaptureStderr();
        // An expectation rather than an assertion: returning here would leave the capture of
        // stderr running.
        EXPECT_FALSE(ReadRouteText(c.text, route));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

}  // namespace
