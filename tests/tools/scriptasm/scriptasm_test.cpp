/*
 * Feeds short sources to the assembler and checks both outcomes: a bad source gives its exact
 * error text and no cells, a good one gives the exact cell bytes. The bad sources are table rows,
 * each run as its own test.
 */
#include "tools/scriptasm/scriptasm.h"

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

struct BadSource {
    const char* name;
    const char* text;
    const char* error;
};
class ScriptAsmErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(ScriptAsmErrors, NamesTheLineAndTheFault)
{
    const scriptasm::Result r = scriptasm::Assemble(GetParam().text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_TRUE(r.cells.empty());
}
const BadSource kBad[] = {
    {"UnknownWord", "1\nGetCompUnits", "line 2: unknown word 'GetCompUnits'"},
    {"LiteralTooLarge", "32768", "line 1: literal 32768 is outside -32768..32767"},
    {"MissingLabel", "1 jump nowhere", "line 1: no label 'nowhere'"},
    {"JumpWithoutLabel", "1 jump", "line 1: 'jump' needs a label"},
    {"LabelTwice", "a: 1 a: 2", "line 1: label 'a' defined twice"},
    {"JumpToCellZero", "top: 1 jump top", "line 1: a jump cannot reach cell 0 ('top')"},
    {"RawCallOutOfRange", "call:70000", "line 1: 'call:70000' needs a number from 0 to 65535"},
};
INSTANTIATE_TEST_SUITE_P(Table, ScriptAsmErrors, ::testing::ValuesIn(kBad), test::CaseName{});

TEST(ScriptAsm, CommentsLinesAndRawCells)
{
    const scriptasm::Result r = scriptasm::Assemble("# a comment\n-1 op:12 ; # trailing\ncall:300");
    ASSERT_TRUE(r.ok()) << r.error;
    // Four cells of four bytes, a 16-bit value then a 16-bit kind, low byte first: 300 is 0x012C,
    // so call:300 gives 2C 01 with kind 2. The comments add no cell.
    EXPECT_EQ(r.cells, (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 12, 0, 1, 0, 0, 0, 4, 0, 0x2C, 0x01, 2, 0}));
}

}  // namespace
