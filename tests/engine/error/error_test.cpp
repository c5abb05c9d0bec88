/*
 * Checks the error module's message texts, what it returns, and when it ends the program. Reports
 * that come back run inside the test, mostly with an ErrorCapture collecting the messages; those
 * that exit run in a child process, judged by exit code and stderr. The handler's behaviour
 * depends on the global ErrorState, so a test first calls Error_InitTexts, which turns reporting
 * off and sets watchPortal to -1, and changes single fields after that.
 */
#include "engine/error/error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/testsupport.h"

namespace {

constexpr const char* kModule = "..\\test\\test";

struct RangeCase {
    const char* name;
    int32_t value, minimum, maximum;
    const char* argName;
    const char* text;  // nullptr: in range
};

class ErrorCheckRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ErrorCheckRange, ReportsTheExactText)
{
    test::ErrorCapture errors;
    const auto& c = GetParam();
    // Returns 0 in range and 1 after a report, so the caller goes on if the report does not end
    // the program.
    const int32_t r = Error_CheckRange(c.value, c.minimum, c.maximum, c.argName, ERROR_PLACE(kModule));
    if (!c.text) {
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(errors.Messages().empty());
        return;
    }
    EXPECT_EQ(r, 1);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0], c.text);
}

// Both limits count as in range. The argument name is printed as given, so a trailing blank stays
// in front of the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorCheckRange,
    ::testing::Values(RangeCase{"below", -1, 0, 5999, "Handle", "Handle:-1 is out of range ** Min value:0 ** Max value:5999"},
                      RangeCase{"above", 6000, 0, 5999, "Handle", "Handle:6000 is out of range ** Min value:0 ** Max value:5999"},
                      RangeCase{"trailing_blank", 7, 0, 5, "Mem handle 1 ", "Mem handle 1 :7 is out of range ** Min value:0 ** Max value:5"},
                      RangeCase{"at_minimum", 0, 0, 5999, "Handle", nullptr},
                      RangeCase{"at_maximum", 5999, 0, 5999, "Handle", nullptr}),
    test::CaseName());

TEST(ErrorHandler, WarningWithReportingOffIsSilent)
{
    test::HeadlessPlatform platform;
    Error_InitTexts();
    // With reporting on, a warning without a watch portal ends the program. Here reporting is off,
    // and the call must simply return.
    ErrorState.watchPortal = -1;
    Error_Handler("quiet", 0, ERROR_PLACE(kModule));
    EXPECT_EQ(ErrorState.handlerActive, 0);
}

TEST(ErrorHandler, WarningWithScreenBoxReturnsAfterAKey)
{
    test::ErrorCapture errors;
    Error_Handler("shown", 0, ERROR_PLACE(kModule));
    EXPECT_TRUE(errors.Contains("shown"));
    // The flag must be cleared again once a warning has returned to its caller.
    EXPECT_EQ(ErrorState.handlerActive, 0);
}

TEST(ErrorHandler, InitTextsFillsTheFortyEntries)
{
    Error_InitTexts();
    ASSERT_EQ(ErrorState.textCount, 40);
    EXPECT_STREQ(ErrorState.texts[0].text, "Oruk test error");
    EXPECT_STREQ(ErrorState.texts[16].text, "interrupt");
    EXPECT_STREQ(ErrorState.texts[39].text, "Directory not empty");
    EXPECT_EQ(ErrorState.texts[39].code, 39);
    EXPECT_EQ(ErrorState.reporting, 0);
    EXPECT_EQ(ErrorState.watchPortal, -1);
}

TEST(ErrorHandler, FileErrorNamesTheCodesText)
{
    // Fills the table in which the file error below looks up the text for its code.
    Error_InitTexts();
    test::ErrorCapture errors;
    Error_FileError(2, "x.dat", ERROR_PLACE(kModule));
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0], "FILE ERROR :        Arg list too big with filename x.dat");
}

TEST(ErrorHandler, CriticalTextFailsTheOperation)
{
    // 0x102 gives the text of DOS critical error 2, so the high byte plays no part in the lookup.
    // The answer 3 tells DOS to fail the call.
    EXPECT_EQ(Error_CriticalText(0, 0x102, 0, 0), 3);
    EXPECT_STREQ(Error_CriticalMessage, "Drive not ready");
    EXPECT_EQ(Error_CriticalText(0, 12, 0, 0), 3);
    EXPECT_STREQ(Error_CriticalMessage, "General failure");
}

TEST(ErrorHandler, BoxTextLayout)
{
    char text[512];
    // The 1 selects the fatal heading and the 0 further down the warning one. Line, time and date
    // are passed in, which lets the whole text be compared exactly.
    Error_FormatBox(text, sizeof text, "boom", 1, "..\\memory\\memory", 42, "12:00:00", "Jan  1 1997");
    // The reason first, the place in the source last.
    EXPECT_STREQ(text,
                 "\nFATAL ERROR\n\nboom\n\nORUK ERROR HANDLER\nFILE : ..\\memory\\memory\nLINE : 42\nTIME : 12:00:00\n"
                 "DATE : Jan  1 1997\n");
    Error_FormatBox(text, sizeof text, "hm", 0, "m", 1, "t", "d");
    EXPECT_NE(std::string(text).find("\nONLY A WARNING\n\nhm\n"), std::string::npos);
}

// A fatal report on a file missed while a library was not open: its reason comes
// first, then the library it follows from, then the long list of where the file was
// looked for, and the place in the source last.
TEST(ErrorHandler, BoxTextPutsTheReasonBeforeWhatIsAppended)
{
    // The context functions are global. The whole record is put back before the checks, so a
    // failed check cannot leave them set for later tests.
    const ErrorStateRecord saved = ErrorState;
    // This text brings its own blank line, while the lead text below comes without one; the
    // expected box relies on both.
    ErrorState.fileContext = [](const char*, char* out, size_t size) {
        std::snprintf(out, size, "\n\nlev\\colmap.map was looked for in the libraries A.WAD, B.WAD.");
    };
    ErrorState.leadContext = [](const char*, char* out, size_t size) { std::snprintf(out, size, "Not open: C.WAD."); };
    char text[1024];
    Error_FormatBox(text, sizeof text, "Bad level file lev\\colmap.map: a folder stands in place of the file", 1, "m",
                    1, "t", "d");
    ErrorState = saved;
    const std::string box = text;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // box begins with this text.
    EXPECT_EQ(box.rfind("\nFATAL ERROR\n\nBad level file lev\\colmap.map: a folder stands in place of the file\n\n"
                        "Not open: C.WAD.\n\nlev\\colmap.map was looked for",
                        0),
              0u)
        << box;
    EXPECT_LT(box.find("was looked for"), box.find("ORUK ERROR HANDLER")) << box;
}

// Names read from damaged data reach reports: only printable characters are shown.
TEST(ErrorHandler, BoxTextShowsOnlyPrintableCharacters)
{
    char text[512];
    // The four bytes 01, 1B, FF and 80 each become a question mark, while newline and tab are
    // kept. Without its escape byte, [2J is plain text and no longer clears a terminal.
    Error_FormatBox(text, sizeof text, "Could not open 'SOUND\x01\x1b[2J\xff\x80x'\n\tnext", 1, "m", 1, "t", "d");
    EXPECT_NE(std::string(text).find("Could not open 'SOUND??[2J??x'\n\tnext\n"), std::string::npos) << text;
}

void WriteMarker()
{
    std::fputs("hook ran\n", stderr);
}

TEST(ErrorHandlerDeath, FatalShowsTheBoxRunsTheHookAndExitsWithOne)
{
    // The pattern also fixes the order: the heading, then the message, then the hook's output.
    EXPECT_EXIT(
        {
            Error_InitTexts();
            ErrorState.shutdownHook = WriteMarker;
            Error_Handler("it broke", 1, ERROR_PLACE(kModule));
        },
        ::testing::ExitedWithCode(1), "FATAL ERROR.*it broke.*hook ran");
}

TEST(ErrorHandlerDeath, WarningWithoutWatchPortalEndsTheProgram)
{
    // Error_InitTexts leaves watchPortal at -1, and with reporting on even a warning then exits
    // with code 1.
    EXPECT_EXIT(
        {
            Error_InitTexts();
            ErrorState.reporting = 1;
            Error_Handler("just a warning", 0, ERROR_PLACE(kModule));
        },
        ::testing::ExitedWithCode(1), "ONLY A WARNING.*just a warning");
}

// Stands in for the screen box and answers with the key code that the handler takes as Q.
int32_t PressQ(const ErrorReport&) { return 16; }

TEST(ErrorHandlerDeath, QAtTheScreenBoxEndsTheProgram)
{
    // Any watchPortal other than -1 would do for this test's purpose; 3 keeps the warning from
    // exiting at once, so that the key decides.
    EXPECT_EXIT(
        {
            Error_InitTexts();
            ErrorState.reporting = 1;
            ErrorState.watchPortal = 3;
            ErrorState.screenBox = PressQ;
            Error_Handler("quit please", 0, ERROR_PLACE(kModule));
        },
        ::testing::ExitedWithCode(1), "ONLY A WARNING");
}

// Raises a second fatal report while the first is already shutting down.
void FatalInsideHook()
{
    Error_Handler("second fault", 1, ERROR_PLACE(kModule));
}

// Raises a fatal report while a warning's box is still open. The return value is there for the
// signature, since the fatal report is expected not to come back.
int32_t FatalInsideBox(const ErrorReport&)
{
    Error_Handler("fatal while handling", 1, ERROR_PLACE(kModule));
    return 0;
}

TEST(ErrorHandlerDeath, FatalRaisedWhileHandlingStillEndsTheProgram)
{
    // If the handler came back, the child would leave with code 0 and the check for code 1 would
    // fail. _Exit makes sure that the child ends there in any case.
    EXPECT_EXIT(
        {
            Error_InitTexts();
            ErrorState.reporting = 1;
            ErrorState.watchPortal = 3;
            ErrorState.screenBox = FatalInsideBox;
            Error_Handler("first", 0, ERROR_PLACE(kModule));
            std::fputs("returned\n", stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "fatal while handling");
}

TEST(ErrorHandlerDeath, FaultInsideTheShutdownHookDoesNotLoop)
{
    // The hook itself reports a fatal error. If that ran the hook again, the two would call each
    // other without end; instead the second message is shown and the child exits with 1.
    EXPECT_EXIT(
        {
            Error_InitTexts();
            ErrorState.shutdownHook = FatalInsideHook;
            Error_Handler("first", 1, ERROR_PLACE(kModule));
        },
        ::testing::ExitedWithCode(1), "second fault");
}

}  // namespace
