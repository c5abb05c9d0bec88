#include "game/shell/liberror.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/yrl/yrl.h"
#include "tests/support/testsupport.h"

namespace {

struct LibErrorCase {
    const char* name;
    int32_t code;
    const char* text;
};

class LibErrorText : public ::testing::TestWithParam<LibErrorCase> {};

TEST_P(LibErrorText, GivesTheCodesTextBlanksIncluded)
{
    EXPECT_EQ(std::string(Shell_LibErrorText(GetParam().code)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LibErrorText,
    ::testing::Values(
        LibErrorCase{"Ok", YRL_OK, "YRL_OK               (Success)"},
        LibErrorCase{"FileError", YRL_FILEERROR, "YRL_FILEERROR        (No such file)"},
        LibErrorCase{"InvalidLib", YRL_INVALIDLIB, "YRL_INVALIDLIB       (Library has no ID)"},
        LibErrorCase{"TooManyOpenFiles", YRL_TOOMANYOPENFILES, "YRL_TOOMANYOPENFILES (no more file handles)"},
        LibErrorCase{"MemTooSmall", YRL_MEMTOOSMALL,
                     "YRL_MEMTOOSMALL      (The memory given for a file read is too small to hold the uncompressed "
                     "file)"},
        LibErrorCase{"EndOfFile", YRL_ENDOFFILE, "YRL_ENDOFFILE        (We have reached the end of the file)"},
        LibErrorCase{"OnePastTheLast", -12, "Unknown YRL error code!!"},
        LibErrorCase{"Positive", 1, "Unknown YRL error code!!"}),
    test::CaseName());

}  // namespace
