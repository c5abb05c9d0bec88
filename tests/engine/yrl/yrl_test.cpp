/*
 * Exercises the YRL file layer from outside: library entries, names on disk, data and drive
 * folders, and the calls that create, replace, append and clean up files. A typical test sets up a
 * test::DataFolder, puts loose files and libraries built by WadWriter into it, opens them by bare
 * name and compares the bytes, the return value and YRL_GetLastError. The library list, the data
 * folders, the last error and the disc fault hook live outside the handles, so the order of calls
 * matters: the folder comes first, then the libraries in search order, then the lookups.
 * Parameterised suites cover name lookup, damaged libraries, disk names and planted links, while
 * the single tests cover handles, limits and writing.
 */
#include "engine/yrl/yrl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/error/error.h"
#include "engine/yrl/hostpath.h"
#include "engine/yrl/rnc.h"
#include "tests/support/datafolder.h"
#include "tests/support/processes.h"
#include "tests/support/readfile.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/wad_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using datawriters::WadWriter;

// Sizes the buffer from YRL_Length and asks for the whole file in one read, which is the one form
// that packed entries accept as well. The handle stays open, so closing it is left to the caller.
std::string ReadAll(YRL_File* f)
{
    std::string s(static_cast<size_t>(YRL_Length(f)), '\0');
    const int32_t n = YRL_Read(f, s.data(), static_cast<int32_t>(s.size()));
    // The return value counts bytes for stored entries and disk files, but a packed entry returns
    // 0 even when it filled the buffer. Shrinking to n in that case would throw the unpacked text
    // away.
    if (!f->entry.packed || !f->hasEntry)
        s.resize(static_cast<size_t>(n));
    return s;
}

// The text depends on n alone, so a test can call this again to get the expected bytes instead of
// keeping a copy. The lines are built past n and then cut, so the last one may stop in the middle.
std::string TextOf(size_t n)
{
    std::string s;
    for (size_t i = 0; s.size() < n; ++i)
        s += "line " + std::to_string(i) + " of the briefing\r\n";
    s.resize(n);
    return s;
}

// Two listed libraries and a few loose files beside them.
class YrlLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several entries exist to collide. README.TXT is also a loose file with other text (12
        // bytes here, 11 on disk), and SHARED.TXT is in both libraries, so the text that comes
        // back tells which source answered.
        WadWriter a;
        a.AddFile("README.TXT", std::string("lib a readme"));
        a.AddFile("DATA\\LEVEL1.MAP", std::string("level one"));
        a.AddFile("DATA\\SUB\\DEEP.BIN", std::string("deep"), true);
        a.AddFile("SHARED.TXT", std::string("from a"));
        a.AddFile("PICS\\A.PCX", std::string("picture a"));
        a.AddFile("PICS\\B.BMP", std::string("picture b"));
        a.AddFile("NOEXT", std::string("no extension"));
        a.AddFile("PACKED.TXT", TextOf(1000), true);
        a.AddFile("LINES.TXT", std::string("abc\r\nlast"));
        a.AddFile("HUNDRED.BIN", Bytes(100, 0x5A));
        ASSERT_TRUE(a.Write(folder.Root() / "A.WAD"));
        WadWriter b;
        b.AddFile("SHARED.TXT", std::string("from b"));
        b.AddFile("ONLYB.TXT", std::string("only b"), true);
        // Stored on disk in lower case and opened below as B.WAD, so the fixture also depends on
        // library names being matched without regard to case.
        ASSERT_TRUE(b.Write(folder.Root() / "b.wad"));
        folder.Put("readme.txt", std::string("disk readme"));
        // The order of these two calls is the search order. SHARED.TXT must come from A.WAD, and
        // swapping them would break the FirstListedLibraryWins case.
        ASSERT_EQ(YRL_OpenLibrary("A.WAD", 1), YRL_LISTED);
        ASSERT_EQ(YRL_OpenLibrary("B.WAD", 1), YRL_LISTED);
    }
    test::DataFolder folder;
};

struct LookupCase {
    std::string name;
    std::string query;
    const char* expected;   // null: nothing found anywhere
};

class YrlLookup : public YrlLibraries, public ::testing::WithParamInterface<LookupCase> {};

// A name that the libraries do not hold goes on to the disk, where the only loose file besides the
// libraries is readme.txt. A complete miss must give null and also leave YRL_FILEERROR as the last
// error.
TEST_P(YrlLookup, FindsTheEntryOrFallsBackToTheDisk)
{
    YRL_File* f = YRL_OpenFile(YRL_LISTED, GetParam().query.c_str());
    if (!GetParam().expected) {
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(YRL_GetLastError(), YRL_FILEERROR);
        return;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), GetParam().expected);
    EXPECT_EQ(YRL_Close(f), 0);
}

// Each case bends one rule of the name syntax. A leading backslash skips the libraries, so the
// disk's readme answers, while a drive letter or ".\" is dropped and the libraries still match.
// Only backslashes separate folders inside a library, so DATA/LEVEL1.MAP finds nothing. In
// wildcards "NOEXT?" matches NOEXT because a trailing question mark may stand for no character,
// but "NOEX*.*" fails because the pattern demands a dot.
INSTANTIATE_TEST_SUITE_P(
    Names, YrlLookup,
    ::testing::Values(LookupCase{"LowerCase", "readme.txt", "lib a readme"},
                      LookupCase{"DotBackslash", ".\\ReadMe.Txt", "lib a readme"},
                      LookupCase{"LeadingBackslashGoesToDisk", "\\README.TXT", "disk readme"},
                      LookupCase{"SubFolder", "data\\level1.map", "level one"},
                      LookupCase{"DeepAndPacked", "DATA\\SUB\\DEEP.BIN", "deep"},
                      LookupCase{"RunsOfBackslashesAndDots", ".\\data\\\\.\\sub\\deep.bin", "deep"},
                      LookupCase{"DriveLetter", "C:data\\level1.map", "level one"},
                      LookupCase{"ForwardSlashIsNoLibraryPath", "DATA/LEVEL1.MAP", nullptr},
                      LookupCase{"FirstListedLibraryWins", "shared.txt", "from a"},
                      LookupCase{"SecondLibrary", "onlyb.txt", "only b"},
                      LookupCase{"StarDotStarFirstInTableOrder", "pics\\*.*", "picture a"},
                      LookupCase{"NameDotStar", "pics\\b.*", "picture b"},
                      LookupCase{"QuestionMark", "SHARED.T?T", "from a"},
                      LookupCase{"TrailingQuestionMatchesShorter", "NOEXT?", "no extension"},
                      LookupCase{"StarDotStarNeedsAnExtension", "NOEX*.*", nullptr},
                      LookupCase{"Missing", "missing.txt", nullptr},
                      LookupCase{"MissingInFolder", "data\\missing.map", nullptr}),
    test::CaseName());

TEST_F(YrlLibraries, ReadSeekAndEndMarkOfAnEntry)
{
    YRL_File* f = YRL_OpenFile(YRL_LISTED, "HUNDRED.BIN");
    ASSERT_NE(f, nullptr);
    uint8_t buf[10] = {};
    // From position 96 of 100 only 4 bytes are left, so a request for 10 returns 4, stops at 100
    // and sets the end mark.
    EXPECT_EQ(YRL_Seek(f, 96, 0), 0);
    EXPECT_EQ(YRL_Read(f, buf, 10), 4);
    EXPECT_EQ(YRL_Tell(f), 100);
    EXPECT_NE(YRL_Eof(f), 0);
    EXPECT_EQ(YRL_Eof(f), 0);   // asking clears the mark

    // Standing exactly at the end, position 100, is allowed. One step past it, a negative position
    // and the unknown origin 3 each return 1 and leave the position where it was, as the YRL_Tell
    // below confirms.
    EXPECT_EQ(YRL_Seek(f, 0, 2), 0);
    EXPECT_EQ(YRL_Seek(f, 1, 1), 1);
    EXPECT_EQ(YRL_Seek(f, 101, 0), 1);
    EXPECT_EQ(YRL_Seek(f, -1, 0), 1);
    EXPECT_EQ(YRL_Seek(f, 0, 3), 1);
    EXPECT_EQ(YRL_Tell(f), 100);
    // At the end YRL_GetChar returns 255, which a data byte of 0xFF would give too. The last error
    // or the end mark is what tells the two apart.
    EXPECT_EQ(YRL_GetChar(f), 255);
    EXPECT_EQ(YRL_GetLastError(), YRL_ENDOFFILE);
    EXPECT_NE(YRL_Eof(f), 0);
    // Origin 1 counts from the current position, so 100 - 100 lands on 0, and reading one
    // character moves to 1.
    EXPECT_EQ(YRL_Seek(f, -100, 1), 0);
    EXPECT_EQ(YRL_GetChar(f), 0x5A);
    EXPECT_EQ(YRL_Tell(f), 1);
}

// The entry holds "abc", a carriage return and line feed, then "last" with no line end. A full
// line comes back with both end characters and no end mark; the mark appears once the text runs
// out before a line end.
TEST_F(YrlLibraries, GetStringKeepsTheLineEndAndMarksAnUnendedLastLine)
{
    YRL_File* f = YRL_OpenFile(YRL_LISTED, "LINES.TXT");
    ASSERT_NE(f, nullptr);
    char line[80];
    ASSERT_NE(YRL_GetString(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "abc\r\n");
    EXPECT_EQ(YRL_Eof(f), 0);
    // A size of 3 leaves room for two characters and the terminator, so "last" arrives as "la" and
    // then "st". The rest of a long line is kept for the next call, not skipped.
    ASSERT_NE(YRL_GetString(line, 3, f), nullptr);
    EXPECT_STREQ(line, "la");
    ASSERT_NE(YRL_GetString(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "st");
    EXPECT_NE(YRL_Eof(f), 0);
    // With nothing left the result is null and the buffer becomes an empty string, so a caller
    // that ignores the null does not see the previous line again.
    EXPECT_EQ(YRL_GetString(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "");
}

// A packed entry has no usable read position: it is unpacked in one go into a buffer that holds
// its full size. Reading by character or by line is refused with YRL_COMPRESSEDFILE.
TEST_F(YrlLibraries, PackedEntriesAreReadWholeOnly)
{
    const std::string text = TextOf(1000);
    YRL_File* f = YRL_OpenFile(YRL_LISTED, "PACKED.TXT");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(YRL_Length(f), 1000);
    std::string buf(1000, '\0');
    // One byte short of the 1000 needed is refused before anything is written, which the check for
    // an untouched buffer proves. The return value is 0 here and also on success below, so only
    // the last error and the buffer tell them apart.
    EXPECT_EQ(YRL_Read(f, buf.data(), 999), 0);
    EXPECT_EQ(YRL_GetLastError(), YRL_MEMTOOSMALL);
    EXPECT_EQ(buf, std::string(1000, '\0'));
    EXPECT_EQ(YRL_Read(f, buf.data(), 1000), 0);
    EXPECT_EQ(buf, text);
    // The whole read did not move the position, so it still stands at 0 and the YRL_GetChar that
    // follows fails because of the packing, not because the end was reached.
    EXPECT_EQ(YRL_Tell(f), 0);
    EXPECT_EQ(YRL_GetChar(f), 255);
    EXPECT_EQ(YRL_GetLastError(), YRL_COMPRESSEDFILE);
    char line[80];
    EXPECT_EQ(YRL_GetString(line, sizeof line, f), nullptr);
}

TEST_F(YrlLibraries, SizesAndWholeLoads)
{
    // The size of a packed entry is its unpacked length, the number a caller needs for its buffer.
    // YRL_StoredSize below gives the bytes it takes up in the library.
    EXPECT_EQ(YRL_FileSize(YRL_LISTED_PATH, "packed.txt"), 1000);
    EXPECT_EQ(YRL_FileSize(YRL_LISTED_PATH, "readme.txt"), 12);
    EXPECT_EQ(YRL_FileSize(nullptr, "readme.txt"), 11);   // the disk only
    // The name with a space is in neither B.WAD nor on disk, so the size is -1. Since 0 is a
    // possible size for a real file, a miss needs a negative value.
    EXPECT_EQ(YRL_FileSize("B.WAD", "only b.txt"), -1);
    EXPECT_EQ(YRL_GetLastError(), YRL_FILENOTFOUND);
    EXPECT_EQ(YRL_FileSize("B.WAD", "onlyb.txt"), 6);
    // The content is just 6 bytes, but the stored form of a packed entry includes the packer's
    // header, so it is longer than kRncHeaderSize.
    EXPECT_GT(YRL_StoredSize(YRL_LISTED_PATH, "onlyb.txt"), kRncHeaderSize);
    std::string buf(1000, '\0');
    // As with YRL_Read, a buffer of 999 for 1000 bytes is refused. On success the call hands back
    // the caller's own pointer, so no new memory has to be released.
    EXPECT_EQ(YRL_LoadEntry(YRL_LISTED_PATH, "PACKED.TXT", buf.data(), 999), nullptr);
    EXPECT_EQ(YRL_LoadEntry(YRL_LISTED_PATH, "PACKED.TXT", buf.data(), 1000), buf.data());
    EXPECT_EQ(buf, TextOf(1000));
    const std::vector<uint8_t> whole = YRL_LoadEntryAlloc(YRL_LISTED_PATH, "packed.txt");
    EXPECT_EQ(std::string(whole.begin(), whole.end()), TextOf(1000));
    EXPECT_TRUE(YRL_LoadEntryAlloc("B.WAD", "only b.txt").empty());
    EXPECT_EQ(YRL_GetLastError(), YRL_FILENOTFOUND);
}

TEST_F(YrlLibraries, FindFirstLooksInTheLibraryThenOnDisk)
{
    YRL_FindRecord r;
    EXPECT_EQ(YRL_FindFirst(YRL_LISTED, "pics\\b.*", r), 0);
    EXPECT_TRUE(r.inLibrary);
    EXPECT_STREQ(r.name, "B.BMP");
    // With a null library only the disk is searched, and readme.txt is the one loose file that
    // fits *.TXT. The name comes back in the spelling it has on disk, not in the pattern's case.
    EXPECT_EQ(YRL_FindFirst(nullptr, "*.TXT", r), 0);
    EXPECT_FALSE(r.inLibrary);
    EXPECT_STREQ(r.name, "readme.txt");
    EXPECT_EQ(YRL_FindFirst(YRL_LISTED, "nothing.*", r), -1);
    // A pattern that climbs to the parent folder finds nothing, so a search is held inside the
    // data folder just as an open is.
    EXPECT_EQ(YRL_FindFirst(YRL_LISTED, "..\\*.*", r), -1);
}

// Library entries and files made on disk draw on the same kYrlFiles slots, so YRL_Create fails too
// once entries have used them up. Closing a single handle, here the sixth, makes room for exactly
// the next open.
TEST_F(YrlLibraries, TheSlotsRunOutAt127)
{
    std::vector<YRL_File*> open;
    for (int i = 0; i < kYrlFiles; ++i) {
        open.push_back(YRL_OpenFile(YRL_LISTED, "README.TXT"));
        ASSERT_NE(open.back(), nullptr) << i;
    }
    EXPECT_EQ(YRL_OpenFile(YRL_LISTED, "README.TXT"), nullptr);
    EXPECT_EQ(YRL_GetLastError(), YRL_TOOMANYOPENFILES);
    EXPECT_EQ(YRL_Create("new.txt"), nullptr);
    EXPECT_EQ(YRL_Close(open[5]), 0);
    EXPECT_NE(YRL_OpenFile(YRL_LISTED, "README.TXT"), nullptr);
    EXPECT_EQ(YRL_Close(nullptr), YRL_NULLPOINTER);
}

// A handle outlives the library it came from. After the list is closed it reads 0 bytes and
// reports length 0, but it still has to be closed and that close succeeds. SHARED.TXT has no loose
// copy, so opening it again finds nothing.
TEST_F(YrlLibraries, ClosingTheLibrariesEmptiesTheListAndDetachesOpenEntries)
{
    YRL_File* f = YRL_OpenFile(YRL_LISTED, "SHARED.TXT");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(YRL_CloseLibrary(YRL_LISTED), 0);
    EXPECT_EQ(YRL_LibraryList.count, 0);
    char c[4];
    EXPECT_EQ(YRL_Read(f, c, 4), 0);
    EXPECT_EQ(YRL_Length(f), 0);
    EXPECT_EQ(YRL_OpenFile(YRL_LISTED, "SHARED.TXT"), nullptr);
    EXPECT_EQ(YRL_Close(f), 0);
}

// Listing the same library again is allowed and takes a place each time, which is why one file can
// fill the list.
TEST(YrlList, HoldsSixtyFourLibraries)
{
    test::DataFolder folder;
    WadWriter w;
    w.AddFile("X", std::string("x"));
    ASSERT_TRUE(w.Write(folder.Root() / "X.WAD"));
    for (int i = 0; i < kYrlLibraries; ++i)
        ASSERT_EQ(YRL_OpenLibrary("x.wad", 1), YRL_LISTED) << i;
    // Clears the code first, so the check after the refused call shows that a full list sets no
    // error. A caller can recognise this case by the null result alone.
    YRL_SetError(YRL_OK);
    EXPECT_EQ(YRL_OpenLibrary("x.wad", 1), nullptr);
    EXPECT_EQ(YRL_GetLastError(), YRL_OK);
}

// A star stands for any run of characters but a dot in the pattern has to be met, so "*.*" rejects
// AB. A question mark takes one character or, at the end of the name, none: "AB?" fits AB, while
// "A?" cannot cover the two characters left in ABC.
TEST(YrlMatchWild, FollowsTheExpandRules)
{
    EXPECT_TRUE(YRL_MatchWild("*.*", "A.B"));
    EXPECT_FALSE(YRL_MatchWild("*.*", "AB"));
    EXPECT_TRUE(YRL_MatchWild("NAME.*", "NAME.PCX"));
    EXPECT_FALSE(YRL_MatchWild("NAME.*", "NAMES.PCX"));
    EXPECT_TRUE(YRL_MatchWild("AB?", "AB"));
    EXPECT_TRUE(YRL_MatchWild("A*", "ABCDEF"));
    EXPECT_FALSE(YRL_MatchWild("A?", "ABC"));
    EXPECT_TRUE(YRL_MatchWild("*.T?T", "X.TXT"));
}

// Libraries with a broken trailer or directory are refused; nothing is read outside.
struct BadLibraryCase {
    std::string name;
    // Changes the bytes of a well-formed two-entry library in place. As a plain function pointer
    // it accepts only lambdas without captures, so a case has to compute its offsets from the
    // bytes themselves.
    void (*spoil)(Bytes& file);
    int32_t openError;   // YRL_OK: it opens, but finds nothing
};

// Reads four bytes with the lowest first, so 01 02 00 00 gives 0x0201. The top byte is widened to
// unsigned before the shift, because a value of 0x80 or more shifted by 24 does not fit a signed
// int. Nothing checks the range, so at + 3 must lie inside the vector.
uint32_t U32At(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

// The directory's offset is kept 16 bytes before the end of the file and its size 12 bytes before
// the end. This reads the live bytes, so it must be called while the offset in the trailer is
// still intact.
size_t DirAt(const Bytes& b)
{
    return U32At(b, b.size() - 16);
}

class YrlBadLibrary : public ::testing::TestWithParam<BadLibraryCase> {};

// The damaged library is listed ahead of a good one with the same two names. A refusal at opening
// must give the case's error code; otherwise the lookup has to pass over the damage and find the
// good copy.
TEST_P(YrlBadLibrary, IsRefusedWithItsCode)
{
    test::DataFolder folder;
    WadWriter w;
    w.AddFile("D\\A.TXT", std::string("a"));
    w.AddFile("B.TXT", std::string("bb"));
    Bytes file = w.Build();
    GetParam().spoil(file);
    folder.Put("BAD.WAD", file);
    WadWriter good;
    good.AddFile("B.TXT", std::string("good b"));
    good.AddFile("D\\A.TXT", std::string("good a"));
    ASSERT_TRUE(good.Write(folder.Root() / "GOOD.WAD"));

    YRL_Library* lib = YRL_OpenLibrary("BAD.WAD", 1);
    if (GetParam().openError != YRL_OK) {
        EXPECT_EQ(lib, nullptr);
        EXPECT_EQ(YRL_GetLastError(), GetParam().openError);
        return;
    }
    ASSERT_EQ(lib, YRL_LISTED);
    ASSERT_EQ(YRL_OpenLibrary("GOOD.WAD", 1), YRL_LISTED);
    // The broken part yields nothing and the search goes on to the next library.
    YRL_File* f = YRL_OpenFile(YRL_LISTED, "D\\A.TXT");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "good a");
    YRL_Close(f);
    // The open succeeded through GOOD.WAD, yet the code left by the damaged library remains. A
    // non-zero last error therefore does not mean that the call just made has failed.
    EXPECT_EQ(YRL_GetLastError(), YRL_INVALIDLIB);
    f = YRL_OpenFile(YRL_LISTED, "B.TXT");
    ASSERT_NE(f, nullptr);
    const std::string b = ReadAll(f);
    // Some kinds of damage touch only folder D and leave B.TXT readable in the first library,
    // while others hide it and the second one answers. Both texts are right; anything else would
    // mean bytes read from the wrong place.
    EXPECT_TRUE(b == "bb" || b == "good b") << b;
}

void Set(Bytes& b, size_t at, uint32_t v)
{
    datawriters::SetU32(b, at, v);
}

// The root table sits at the directory start; its first entry (folder D) 13 bytes in,
// and B.TXT follows D's 27-byte entry.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, YrlBadLibrary,
    ::testing::Values(
        BadLibraryCase{"ShorterThanATrailer", [](Bytes& b) { b.resize(19); }, YRL_INVALIDLIB},
        BadLibraryCase{"Empty", [](Bytes& b) { b.clear(); }, YRL_INVALIDLIB},
        BadLibraryCase{"WrongMagic", [](Bytes& b) { b.back() = 'X'; }, YRL_INVALIDLIB},
        BadLibraryCase{"DirectoryPastTheEnd", [](Bytes& b) { Set(b, b.size() - 16, 0xFFFFFF00u); }, YRL_FILEERROR},
        BadLibraryCase{"HugeDirectorySize", [](Bytes& b) { Set(b, b.size() - 12, 0x7FFFFFFFu); }, YRL_FILEERROR},
        BadLibraryCase{"DirectoryTooSmallForARoot", [](Bytes& b) { Set(b, b.size() - 12, 4); }, YRL_INVALIDLIB},
        BadLibraryCase{"FirstEntryOutside", [](Bytes& b) { Set(b, DirAt(b), 0xFFFFFFF0u); }, YRL_OK},
        BadLibraryCase{"HugeCount", [](Bytes& b) { Set(b, DirAt(b) + 4, 0xFFFFFFFFu); }, YRL_OK},
        BadLibraryCase{"NameLengthOutside", [](Bytes& b) { Set(b, DirAt(b) + 13 + 21, 0xFFFFFFFFu); }, YRL_OK},
        BadLibraryCase{"SubTableOutside", [](Bytes& b) { Set(b, DirAt(b) + 13 + 12, 0x10000000u); }, YRL_OK},
        BadLibraryCase{"EntryDataOutsideTheFile",
                       [](Bytes& b) {
                           // 13 + 27 = 40 bytes into the directory is the start of B.TXT's entry,
                           // whose first field says where its data lies. The new value points far
                           // beyond the file.
                           Set(b, DirAt(b) + 13 + 27, 0xFFFFFFF0u);
                           // Folder D's entry keeps the place of its sub table at the same
                           // position where a file's entry keeps its full size. The value counts
                           // from the directory start, so DirAt(b) is added again in the next
                           // line.
                           const uint32_t sub = U32At(b, DirAt(b) + 13 + 12);
                           Set(b, DirAt(b) + sub + 10 + 12, 0x7FFFFFF0u);   // A.TXT's full size, after the table "D"
                       },
                       YRL_OK}),
    test::CaseName());

TEST(YrlWriteLibrary, WritesOneEntryStoredOrPacked)
{
    test::DataFolder folder;
    const std::string text = TextOf(5000);
    for (int packed : {0, 1}) {
        // The second pass writes over the library of the first, so this also checks that an
        // existing file is replaced.
        ASSERT_EQ(YRL_WriteLibrary(text.data(), 5000, "one.wad", "Brief.txt", packed), 0);
        const Bytes file = folder.Get("one.wad");
        EXPECT_EQ(U32At(file, file.size() - 16), 0u);   // the directory comes first
        // With the directory at offset 0 the first entry starts at 13, and its packed flag is 20
        // bytes further on, at byte 33.
        EXPECT_EQ(file[13 + 20], packed);
        // A list argument of 0 gives a library of its own instead of YRL_LISTED. It has to be
        // passed to YRL_OpenFile explicitly and closed separately.
        YRL_Library* lib = YRL_OpenLibrary("ONE.WAD", 0);
        ASSERT_NE(lib, nullptr);
        ASSERT_NE(lib, YRL_LISTED);
        YRL_File* f = YRL_OpenFile(lib, "brief.txt");
        ASSERT_NE(f, nullptr);
        // Shows that the text came from the library's directory and not from a loose file of the
        // same name.
        EXPECT_TRUE(f->hasEntry);
        EXPECT_EQ(ReadAll(f), text);
        YRL_Close(f);
        YRL_CloseLibrary(lib);
    }
}

// The size in the directory and the size inside the packed block must agree, and a mismatch ends
// the program instead of returning an error. EXPECT_EXIT runs the read in a child process, so the
// test itself carries on.
TEST(YrlUnpackDeath, AWrongUnpackedSizeIsFatal)
{
    test::DataFolder folder;
    WadWriter w;
    w.AddFile("P.BIN", TextOf(3000), true);
    Bytes file = w.Build();
    // 3000 is 0x0BB8, so flipping the lowest bit of the last byte makes the block claim 0x0BB9, or
    // 3001, while the directory still says 3000.
    file[7] ^= 0x01;   // the block's unpacked size, big-endian at 4..7 of the data
    folder.Put("P.WAD", file);
    ASSERT_EQ(YRL_OpenLibrary("P.WAD", 1), YRL_LISTED);
    YRL_File* f = YRL_OpenFile(YRL_LISTED, "P.BIN");
    ASSERT_NE(f, nullptr);
    std::string buf(3000, '\0');
    EXPECT_EXIT(YRL_Read(f, buf.data(), 3000), ::testing::ExitedWithCode(1),
                "Incorrect Unpack Length on file P.BIN of the library P.WAD should be 3000, Was 0");
}

// A fatal report that names a file no place had says where it was looked for: the
// listed libraries in their order and the data folders. Other reports say nothing more.
TEST(YrlReports, AFatalReportOnAMissedFileNamesWhereItWasLookedFor)
{
    test::DataFolder folder;
    WadWriter w;
    w.AddFile("HERE.TXT", std::string("x"));
    folder.Put("A.WAD", w.Build());
    folder.Put("B.WAD", w.Build());
    ASSERT_EQ(YRL_OpenLibrary("A.WAD", 1), YRL_LISTED);
    ASSERT_EQ(YRL_OpenLibrary("B.WAD", 1), YRL_LISTED);
    EXPECT_EQ(YRL_OpenFile(YRL_LISTED, "fonts\\gone.fnt"), nullptr);
    char text[2048];
    // The report names the sprite without its extension, so the missed fonts\gone.fnt has to be
    // recognised from "fonts\gone" alone.
    Error_FormatBox(text, sizeof text, "No Such Sprite fonts\\gone", 1, "m", 1, "t", "d");
    // The report shows the folder's resolved path. Using canonical here keeps the comparison true
    // even if the test folder is reached through a link.
    const std::string where = "fonts\\gone.fnt was looked for in the libraries A.WAD, B.WAD and the data folders " +
                              std::filesystem::canonical(folder.Root()).string() + ".";
    EXPECT_NE(std::string(text).find(where), std::string::npos) << text;
    Error_FormatBox(text, sizeof text, "Bad map", 1, "m", 1, "t", "d");
    EXPECT_EQ(std::string(text).find("looked for"), std::string::npos) << text;
    // The same text with 0 in place of 1 for the third argument is a report that is not fatal, and
    // it gets no addition although the file is still missing.
    Error_FormatBox(text, sizeof text, "No Such Sprite fonts\\gone", 0, "m", 1, "t", "d");
    EXPECT_EQ(std::string(text).find("looked for"), std::string::npos) << text;
    // Found later (a file written since), it is no longer missing.
    folder.Put("fonts/gone.fnt", Bytes{1});
    YRL_File* f = YRL_OpenFile(YRL_LISTED, "fonts\\gone.fnt");
    ASSERT_NE(f, nullptr);
    YRL_Close(f);
    Error_FormatBox(text, sizeof text, "No Such Sprite fonts\\gone", 1, "m", 1, "t", "d");
    EXPECT_EQ(std::string(text).find("looked for"), std::string::npos) << text;
    // A file missed under a data folder's own path, named within the folders as the
    // game's boxes name it, is named so in the addition too.
    const std::string root = std::filesystem::canonical(folder.Root()).string();
    EXPECT_EQ(YRL_OpenFile(YRL_LISTED, (root + "\\work\\gone.txt").c_str()), nullptr);
    Error_FormatBox(text, sizeof text, "Could not open 'work\\gone.txt'", 1, "m", 1, "t", "d");
    // The two line breaks in front pin the start of the sentence. If the full host path were
    // printed before work\gone.txt, this search would fail.
    EXPECT_NE(std::string(text).find("\n\nwork\\gone.txt was looked for in the libraries A.WAD, B.WAD"),
              std::string::npos)
        << text;
}

// Names on disk: any case, backslashes, drive letters and ".", never out of the data.
struct DiskCase {
    std::string name;
    std::string query;   // "@" stands for the data folder's host path
    const char* expected;
};

class YrlDiskNames : public ::testing::TestWithParam<DiskCase> {};

TEST_P(YrlDiskNames, ResolveInsideTheDataFolder)
{
    test::DataFolder folder;
    folder.Put("Sub/File.Txt", std::string("sub file"));
    folder.Put("top.dat", std::string("top"));
    // The file that the escaping names point at really exists, so a null result means refusal and
    // not merely a missing file. The temporary stream closes at the end of the statement, which
    // puts the text on disk before the open.
    std::ofstream(folder.Outside() / "outside.txt") << "outside";
    std::string query = GetParam().query;
    // The host path is known only while the test runs, so the cases carry a marker that is
    // replaced here. Only the first one in the query is filled in.
    if (const size_t at = query.find('@'); at != std::string::npos)
        query.replace(at, 1, folder.Root().string());
    YRL_File* f = YRL_OpenFile(nullptr, query.c_str());
    if (!GetParam().expected) {
        EXPECT_EQ(f, nullptr);
        return;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), GetParam().expected);
}

// A ".." is refused as such, not judged by where it leads: sub\..\top.dat would end at a file
// inside the data folder and still finds nothing. Host paths are accepted only when they begin
// with a data folder, and wildcards work in the last part of the name.
INSTANTIATE_TEST_SUITE_P(
    Names, YrlDiskNames,
    ::testing::Values(DiskCase{"UpperCase", "SUB\\FILE.TXT", "sub file"},
                      DiskCase{"DriveAndRoot", "C:\\sub\\file.txt", "sub file"},
                      DiskCase{"Dots", ".\\Sub\\.\\file.TXT", "sub file"},
                      DiskCase{"ForwardSlashes", "sub/file.txt", "sub file"},
                      DiskCase{"Wildcard", "*.DAT", "top"}, DiskCase{"WildcardInFolder", "sub\\*.t?t", "sub file"},
                      DiskCase{"HostPathOfTheDataFolder", "@\\TOP.DAT", "top"},
                      DiskCase{"ParentFolder", "..\\outside.txt", nullptr},
                      DiskCase{"ParentInside", "sub\\..\\top.dat", nullptr},
                      DiskCase{"HostPathOutside", "@/../outside.txt", nullptr},
                      DiskCase{"AbsoluteElsewhere", "/etc/hostname", nullptr},
                      DiskCase{"FolderIsNoFile", "SUB", nullptr}),
    test::CaseName());

TEST(YrlCreate, MakesFilesInsideTheDataFolderOnly)
{
    test::DataFolder folder;
    folder.Put("Saves/old.sav", std::string("old"));
    // The existing folder is matched without regard to case, but a new file takes the spelling of
    // the query, so this makes Saves/New.Sav.
    YRL_File* f = YRL_Create("SAVES\\New.Sav");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(YRL_Write(f, "12345", 5), 5);
    EXPECT_EQ(YRL_PutChar('6', f), '6');
    EXPECT_EQ(YRL_PutString("78", f), 0);
    YRL_Close(f);
    // Exactly eight bytes: YRL_PutString adds neither a line end nor a terminator. The file is
    // read after the close, when buffered output has reached the disk.
    EXPECT_EQ(folder.Get("Saves/New.Sav"), (Bytes{'1', '2', '3', '4', '5', '6', '7', '8'}));
    f = YRL_Create("saves\\OLD.SAV");   // an existing file keeps its spelling
    ASSERT_NE(f, nullptr);
    YRL_Close(f);
    EXPECT_TRUE(folder.Get("Saves/old.sav").empty());
    EXPECT_EQ(YRL_Create("..\\escape.txt"), nullptr);
    EXPECT_EQ(YRL_GetLastError(), YRL_FILEERROR);
    // A missing folder makes the call fail; YRL_Create does not make folders on the way.
    EXPECT_EQ(YRL_Create("nofolder\\x.txt"), nullptr);
}

}  // namespace

namespace {

// The null library limits the lookup to the disk. A miss returns a marker text, so it cannot be
// mistaken for an empty file.
std::string ReadDisk(const std::string& name)
{
    YRL_File* f = YRL_OpenFile(nullptr, name.c_str());
    if (!f)
        return "<none>";
    std::string s = ReadAll(f);
    YRL_Close(f);
    return s;
}

TEST(YrlDataFolders, AreSearchedInOrderAndDefaultToTheCurrentDirectory)
{
    test::DataFolder first;
    test::DataFolder second;
    first.Put("both.txt", std::string("first"));
    second.Put("BOTH.TXT", std::string("second"));
    second.Put("Only/Second.txt", std::string("only second"));
    // Starts from an empty list so that the search order is exactly the order of the two calls
    // below, whatever was set up before.
    YRL_ClearDataFolders();
    ASSERT_EQ(YRL_AddDataFolder(first.Root().c_str()), 0);
    ASSERT_EQ(YRL_AddDataFolder(second.Root().c_str()), 0);
    EXPECT_EQ(YRL_AddDataFolder((first.Root() / "nothing").c_str()), -1);
    EXPECT_EQ(ReadDisk("Both.Txt"), "first");
    EXPECT_EQ(ReadDisk("only\\second.txt"), "only second");
    // A full host path names one particular folder, so the second file is found although the first
    // folder also has a both.txt and comes earlier in the search.
    EXPECT_EQ(ReadDisk(second.Root().string() + "\\both.txt"), "second");

    YRL_ClearDataFolders();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(second.Root());
    EXPECT_EQ(ReadDisk("BOTH.TXT"), "second");
    EXPECT_EQ(ReadDisk(second.Root().string() + "\\ONLY\\SECOND.TXT"), "only second");
    // Once the list is cleared only the current directory counts, so a host path into the first
    // folder, accepted before, is now refused.
    EXPECT_EQ(ReadDisk(first.Root().string() + "\\both.txt"), "<none>");
    // The current directory belongs to the whole process, and later tests would otherwise look up
    // their files in this folder.
    std::filesystem::current_path(before);
}

}  // namespace

namespace {

TEST(YrlDriveFolder, TheDriveLetterKeepsToItsOwnFolder)
{
    test::DataFolder data;
    test::DataFolder disc;
    data.Put("both.txt", std::string("data"));
    data.Put("data.txt", std::string("data only"));
    disc.Put("BOTH.TXT", std::string("disc"));
    YRL_ClearDataFolders();
    ASSERT_EQ(YRL_AddDataFolder(data.Root().c_str()), 0);
    // A folder that does not exist is refused with -1, and the next call can still set the same
    // letter.
    EXPECT_EQ(YRL_SetDriveFolder('d', (data.Root() / "none").c_str()), -1);
    ASSERT_EQ(YRL_SetDriveFolder('d', disc.Root().c_str()), 0);
    EXPECT_EQ(ReadDisk("D:\\both.txt"), "disc");
    EXPECT_EQ(ReadDisk("d:both.txt"), "disc");
    EXPECT_EQ(ReadDisk("D:\\data.txt"), "<none>");   // nothing of the data folders
    EXPECT_EQ(ReadDisk("D:\\..\\data\\data.txt"), "<none>");
    EXPECT_EQ(ReadDisk("C:\\both.txt"), "data");     // other letters: the data folders
    EXPECT_EQ(ReadDisk("\\both.txt"), "data");
    YRL_ClearDataFolders();                          // forgets the drive too
    ASSERT_EQ(YRL_AddDataFolder(data.Root().c_str()), 0);
    EXPECT_EQ(ReadDisk("D:\\both.txt"), "data");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The files of a folder, hidden ones included.
std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order, so they are sorted to let two listings
    // be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

// What a planted entry points at, outside the data folder.
enum class Plant { OutsideFile, Dangling, LinkedFolder, DevZero, Pipe };

struct PlantCase {
    const char* name;
    Plant plant;
};

// Plants the entry at "work/<file>" (or the linked "work" folder itself).
void PlantAt(const test::DataFolder& folder, Plant plant, const std::string& file)
{
    const fs::path outside = folder.Outside() / "outside";
    fs::create_directories(outside);
    {
        std::ofstream(outside / "victim.txt") << "outside text";
        // A second file under the planted name. When "work" itself is the link, work\save.gme
        // leads to this one, and the test can see whether it was changed.
        std::ofstream(outside / file) << "outside text";
    }
    const fs::path work = folder.Root() / "work";
    switch (plant) {
    case Plant::OutsideFile: fs::create_directories(work); fs::create_symlink(outside / "victim.txt", work / file); break;
    // made.txt is left unmade on purpose: a call that follows the link while creating would bring
    // it into being, and the listing of the outside folder would show it.
    case Plant::Dangling: fs::create_directories(work); fs::create_symlink(outside / "made.txt", work / file); break;
    case Plant::LinkedFolder: fs::create_directory_symlink(outside, work); break;
    case Plant::DevZero: fs::create_directories(work); fs::create_symlink("/dev/zero", work / file); break;
    // Opening a pipe for reading normally waits until someone opens it for writing, so a call that
    // did not check the kind of file first could hang here. The assertion only leaves this helper,
    // which must return void for it to compile.
    case Plant::Pipe: fs::create_directories(work); ASSERT_EQ(::mkfifo((work / file).c_str(), 0600), 0); break;
    }
}

class YrlPlanted : public ::testing::TestWithParam<PlantCase> {};

// Nothing outside the data folder is read, written or made through a planted link,
// whichever call is used, and the refusal is said on standard error.
TEST_P(YrlPlanted, NothingOutsideIsReadOrWritten)
{
    test::DataFolder folder;
    PlantAt(folder, GetParam().plant, "save.gme");
    const fs::path outside = folder.Outside() / "outside";
    // Taken after planting and before the first call, so any difference later comes from the calls
    // under test.
    const std::vector<std::string> before = Listing(outside);
    testing::internal::CaptureStderr();
    EXPECT_EQ(YRL_OpenFile(nullptr, "work\\save.gme"), nullptr);
    EXPECT_EQ(YRL_OpenLibrary("work\\save.gme", 1), nullptr);
    EXPECT_EQ(YRL_FileSize(nullptr, "work\\save.gme"), -1);
    EXPECT_EQ(YRL_Create("work\\save.gme"), nullptr);
    EXPECT_EQ(YRL_CreateWhole("work\\save.gme"), nullptr);
    EXPECT_EQ(YRL_Append("work\\save.gme"), nullptr);
    EXPECT_EQ(YRL_WriteLibrary("x", 1, "work\\save.gme", "X", 0), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    // Only the beginning of the path is compared, so the message may name either the linked folder
    // or the entry inside it.
    EXPECT_NE(said.find("Refused " + (folder.Root() / "work").string()), std::string::npos) << said;
    EXPECT_EQ(Listing(outside), before);
    EXPECT_EQ(test::ReadText(outside / "victim.txt"), "outside text");
    EXPECT_EQ(test::ReadText(outside / "save.gme"), "outside text");
}

INSTANTIATE_TEST_SUITE_P(Links, YrlPlanted,
                         ::testing::Values(PlantCase{"ToAnOutsideFile", Plant::OutsideFile},
                                           PlantCase{"Dangling", Plant::Dangling},
                                           PlantCase{"LinkedFolder", Plant::LinkedFolder},
                                           PlantCase{"ToDevZero", Plant::DevZero}, PlantCase{"Pipe", Plant::Pipe}),
                         test::CaseName());

TEST(YrlPlantedTemporary, AFreshNameIsTakenPastAnythingPlanted)
{
    test::DataFolder folder;
    fs::create_directories(folder.Root() / "work");
    const fs::path outside = folder.Outside() / "outside.txt";
    std::ofstream(outside) << "outside text";
    // Links at the names a temporary file of this process would take first.
    for (uint32_t n = 0; n < 1000; ++n)
        fs::create_symlink(outside, folder.Root() / "work" /
                                        (".save.gme." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp"));
    // The names numbered 0 to 999 are now links to the outside file. The call has to insist on a
    // name that does not exist yet and keep counting; opening one of the links for writing would
    // overwrite outside.txt.
    YRL_File* f = YRL_CreateWhole("work\\save.gme");
    ASSERT_NE(f, nullptr);
    YRL_PutString("saved", f);
    EXPECT_EQ(YRL_Close(f), 0);
    EXPECT_EQ(test::ReadText(folder.Root() / "work/save.gme"), "saved");
    EXPECT_EQ(test::ReadText(outside), "outside text");
}

// A file written whole replaces the old one only at its close, once on the disc; a
// step that fails (a full disc) keeps the old file and leaves no other behind.
TEST(YrlWholeWrite, AFailureAtAnyStepKeepsTheOldFile)
{
    test::DataFolder folder;
    folder.Put("work/save.gme", std::string("old save"));
    // Three full chunks and a rest of 5 bytes, so the data goes out in four writes and the step
    // count also covers a short last one.
    const std::string fresh(3 * kYrlWriteChunk + 5, 'n');
    // Both counters are static because the hook below is a lambda without captures, which can
    // still reach static variables.
    static int failAt;
    static int steps;
    // The count goes up before it is compared, so failAt 1 hits the first step and 0 never
    // matches, which makes the first run free of faults. A non-zero result is the error number the
    // step pretends to have met.
    YRL_DiscFault = [](YrlDiscStep) { return ++steps == failAt ? ENOSPC : 0; };
    failAt = 0;
    steps = 0;
    YRL_File* f = YRL_CreateWhole("work\\save.gme");
    ASSERT_NE(f, nullptr);
    YRL_Write(f, fresh.data(), static_cast<int32_t>(fresh.size()));
    EXPECT_EQ(test::ReadText(folder.Root() / "work/save.gme"), "old save");   // nothing shows before the close
    EXPECT_EQ(YRL_Close(f), 0);
    const int total = steps;
    EXPECT_EQ(total, 1 + 4 + 2);   // create, four writes, sync, rename
    EXPECT_EQ(test::ReadText(folder.Root() / "work/save.gme"), fresh);

    // Fails each of the 7 counted steps in turn. Even with the create step failing,
    // YRL_CreateWhole returns a handle and the writes go ahead, so YRL_Close is where a caller
    // learns that the file was not saved.
    for (failAt = 1; failAt <= total; ++failAt) {
        folder.Put("work/save.gme", std::string("old save"));
        steps = 0;
        f = YRL_CreateWhole("work\\save.gme");
        ASSERT_NE(f, nullptr);
        YRL_Write(f, fresh.data(), static_cast<int32_t>(fresh.size()));
        EXPECT_EQ(YRL_Close(f), YRL_FILEERROR) << failAt;
        EXPECT_EQ(test::ReadText(folder.Root() / "work/save.gme"), "old save") << failAt;
        EXPECT_EQ(Listing(folder.Root() / "work"), std::vector<std::string>{"save.gme"}) << failAt;
    }
    // The hook is global and would go on counting, and could fail, the disc steps of later tests.
    YRL_DiscFault = nullptr;

    // A folder that cannot be written: nothing is made, the old file stays.
    if (::geteuid() != 0) {
        fs::permissions(folder.Root() / "work", fs::perms::owner_read | fs::perms::owner_exec);
        f = YRL_CreateWhole("work\\save.gme");
        // The refusal may come at once as a null handle or later from YRL_Close. Either is
        // accepted, as long as the old file survives.
        if (f) {
            YRL_PutString("new", f);
            EXPECT_EQ(YRL_Close(f), YRL_FILEERROR);
        }
        // Write permission on the folder is needed again before its files can be deleted.
        fs::permissions(folder.Root() / "work", fs::perms::owner_all);
        EXPECT_EQ(test::ReadText(folder.Root() / "work/save.gme"), "old save");
    }
}

// The names this program writes, and those it stages.
bool OwnName(std::string_view name)
{
    // The prefix is needed for the fresh file of a staged file: .save.gme.<pid>.new.<pid>.2.tmp
    // was being written for save.gme.<pid>.new. The names "link" and "dir" are accepted so that
    // those entries are spared for what they are and not for their names.
    return name == "save.gme" || name == "results.txt" || name == "link" || name == "dir" ||
           name.starts_with("save.gme.");
}
bool OwnStage(std::string_view name) { return name == "save.gme" || name == "dir"; }

// The fresh and staged files of a killed program's writes go; everything else in the
// folder stays: a running program's (one sharing the folder is still writing its file,
// and its staged file waits for its next step), a file of the same shape for a name the
// program does not write, a staged file that names no process to ask, other names, a
// link or a folder named like one.
TEST(YrlLeftFiles, OnlyFilesOfEndedProgramsGo)
{
    test::DataFolder folder;
    // The clean-up decides by process: this number belongs to one that has ended, while the parent
    // and this test itself are still running.
    const pid_t child = test::EndedPid();
    ASSERT_GT(child, 0);
    const std::string ended = std::to_string(child);
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    // Two shapes are removed: a fresh file, a dot followed by name, process, number and .tmp, and
    // a staged file, name, process and .new. The third is a fresh file made for a staged one.
    const std::vector<std::string> gone = {".save.gme." + ended + ".1.tmp", ".results.txt." + ended + ".12.tmp",
                                           ".save.gme." + ended + ".new." + ended + ".2.tmp",
                                           "save.gme." + ended + ".new"};
    // Besides live processes and foreign names, these miss the shape by one detail each: no
    // leading dot, no number, no name, a letter before the number, another ending, or no process
    // in a staged name.
    const std::vector<std::string> kept = {
        ".save.gme." + running + ".1.tmp", ".save.gme." + self + ".3.tmp", "save.gme",
        "save.gme." + ended + ".1.tmp",    ".save.gme." + ended + ".tmp",  "." + ended + ".1.tmp",
        ".save.gme." + ended + ".x1.tmp",  ".save.gme." + ended + ".1.bak", ".notes.txt." + ended + ".7.tmp",
        ".notes.txt.999999.7.tmp",         "notes.txt.new",                 "notes.txt." + ended + ".new",
        "save.gme." + running + ".new",    "save.gme." + self + ".new",     "save.gme.new",
        "save.gme.x" + ended + ".new"};
    for (const std::vector<std::string>* names : {&gone, &kept})
        for (const std::string& name : *names)
            folder.Put("work/" + name, std::string("bytes"));
    folder.Put("outside.txt", std::string("outside"));
    fs::create_symlink(folder.Root() / "outside.txt", folder.Root() / "work" / (".link." + ended + ".1.tmp"));
    fs::create_directory(folder.Root() / "work" / (".dir." + ended + ".1.tmp"));
    fs::create_directory(folder.Root() / "work" / ("dir." + ended + ".new"));

    // 4 is the size of the first list. The count covers files actually removed, so the link and
    // the two folders are not in it.
    EXPECT_EQ(YRL_RemoveLeftFiles("work", OwnName, OwnStage), 4);
    std::vector<std::string> left = kept;
    left.push_back(".link." + ended + ".1.tmp");
    left.push_back(".dir." + ended + ".1.tmp");
    left.push_back("dir." + ended + ".new");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Listing(folder.Root() / "work"), left);
    // The link named like a fresh file must not have been followed, so the file it points at keeps
    // its text.
    EXPECT_EQ(test::ReadText(folder.Root() / "outside.txt"), "outside");
    // A folder that does not exist counts as nothing to clean and gives 0, not an error.
    EXPECT_EQ(YRL_RemoveLeftFiles("nosuchfolder", OwnName, OwnStage), 0);
}

TEST(YrlAppend, AddsToAPlainFileOrMakesIt)
{
    test::DataFolder folder;
    // The first pass finds no log.txt and makes it; the second must add behind the first line
    // instead of starting over.
    for (const char* line : {"one\n", "two\n"}) {
        YRL_File* f = YRL_Append("log.txt");
        ASSERT_NE(f, nullptr);
        YRL_PutString(line, f);
        EXPECT_EQ(YRL_Close(f), 0);
    }
    EXPECT_EQ(test::ReadText(folder.Root() / "log.txt"), "one\ntwo\n");
    // A log made with YRL_Create shows as it is written.
    YRL_File* f = YRL_Create("log.txt");
    ASSERT_NE(f, nullptr);
    YRL_PutString("three", f);
    // The text waits in the stream's buffer until it is flushed. After that it can be read under
    // the final name while the handle is still open, unlike a file from YRL_CreateWhole, which
    // shows only after its close.
    std::fflush(f->stream);
    EXPECT_EQ(test::ReadText(folder.Root() / "log.txt"), "three");
    YRL_Close(f);
}

}  // namespace
