/*
 * Runs the file layer against a data folder where a listed library and loose disk files share
 * names, so that what is read shows which source was used. The main fixture builds the workspace,
 * the track table and the library in that order, and tears down the log, the key, open files and
 * the workspace. Most tests open through File_Open or File_OpenWhole and then look at three
 * things: the bytes on disk, the track table and captured error text. The chunk cases need only a
 * workspace block and use a smaller fixture without a folder. Fatal paths run as exit tests in a
 * child process, so the parent's tables survive them.
 */
#include "engine/file/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/memory/memory.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/text_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 20), nullptr);
        // The track table is global, so it is cleared here: tests expect a known count and the
        // first open to land in entry 0.
        File_ResetTable();
        datawriters::WadWriter w;
        // CONFIG.TXT exists in the library and on disk with different text; the text that comes
        // back therefore names the source.
        w.AddFile("CONFIG.TXT", std::string("from the library"));
        // Packed on purpose: 5000 equal bytes shrink well, so a size taken from the stored data
        // could not pass for the unpacked size.
        w.AddFile("PACKED.BIN", Bytes(5000, 0x33), true);
        ASSERT_TRUE(w.Write(folder.Root() / "LIB.WAD"));
        ASSERT_EQ(YRL_OpenLibrary("LIB.WAD", 1), YRL_LISTED);
        folder.Put("config.txt", std::string("from the disk"));
    }
    void TearDown() override
    {
        // Log, key and track table outlive a test. Left as they are, they would carry over into
        // the next one.
        File_StopTrack();
        File_SetKey("");
        // Some tests leave files open, such as the one that fills the table. The table still holds
        // their handles, so they are closed from here, before the workspace goes.
        for (auto& e : FileTrackTable)
            if (e.inUse)
                File_Close(e.handle);
        Mem_Close();
    }
    static std::string ReadText(YRL_File* f)
    {
        std::string s(static_cast<size_t>(File_Length(f)), '\0');
        // Cuts the string to the count actually read; a short read then fails the comparison by
        // length instead of hiding behind zero bytes.
        s.resize(static_cast<size_t>(File_Read(s.data(), 1, static_cast<int32_t>(s.size()), f)));
        return s;
    }
    static int32_t Tracked()
    {
        // Sums the inUse flags, so the result is the number of files now open through the layer.
        int32_t n = 0;
        for (const auto& e : FileTrackTable)
            n += e.inUse;
        return n;
    }
    test::DataFolder folder;
};

TEST_F(FileTest, ReadingLooksInTheLibrariesFirstWritingAlwaysMakesADiskFile)
{
    // The mixed-case name finds the library's CONFIG.TXT, while the track entry keeps the spelling
    // the caller passed.
    YRL_File* f = File_Open("Config.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadText(f), "from the library");
    EXPECT_EQ(Tracked(), 1);
    EXPECT_STREQ(FileTrackTable[0].name, "Config.txt");
    EXPECT_EQ(File_Close(f), 0);
    EXPECT_EQ(Tracked(), 0);

    // A capital W still selects writing, and writing passes over the library's entry of the same
    // name.
    f = File_Open("CONFIG.TXT", "Wt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(File_PutString("new\n", f), 0);
    // Only the low byte counts: 0x141 is written and returned as 0x41, the 'A' that ends the file.
    EXPECT_EQ(File_PutChar(0x141, f), 0x41);
    EXPECT_EQ(File_Close(f), 0);
    // Four bytes of text plus the 'A'. The newline stays a single byte although the mode asks for
    // text.
    EXPECT_EQ(folder.Get("config.txt"), (Bytes{'n', 'e', 'w', '\n', 'A'}));
    EXPECT_EQ(File_Size("config.txt"), 16);   // the library's entry still comes first
    EXPECT_EQ(File_Open("missing.txt", "r"), nullptr);
    EXPECT_EQ(File_Close(nullptr), YRL_NULLPOINTER);
}

TEST_F(FileTest, GetStringKeepsTheCarriageReturn)
{
    // The second line has no line end, which covers the last line of a file that simply stops.
    folder.Put("lines.txt", std::string("abc\r\nxy"));
    YRL_File* f = File_Open("LINES.TXT", "r");
    ASSERT_NE(f, nullptr);
    char line[80];
    ASSERT_NE(File_GetString(line, sizeof line, f), nullptr);
    // Three letters, the carriage return and the newline: nothing is dropped from plain text,
    // unlike keyed text below.
    EXPECT_EQ(std::strlen(line), 5u);
    EXPECT_STREQ(line, "abc\r\n");
    ASSERT_NE(File_GetString(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "xy");
    // Reading the unfinished last line already reaches the end, so the flag is set before a read
    // fails.
    EXPECT_NE(File_Eof(f), 0);
    EXPECT_EQ(File_GetString(line, sizeof line, f), nullptr);
    // At the end the result is 255, not the -1 of C's fgetc, so a loop must ask File_Eof instead
    // of testing for a negative value.
    EXPECT_EQ(File_GetChar(f), 255);
}

TEST_F(FileTest, ThirtyOneOpenFilesAreFatal)
{
    std::vector<YRL_File*> open;
    for (int i = 0; i < kFileTrackEntries; ++i)
        open.push_back(File_Open("config.txt", "r"));
    EXPECT_EQ(Tracked(), kFileTrackEntries);
    File_Close(open[3]);
    // The new handle is not kept; TearDown reaches it through the track table.
    EXPECT_NE(File_Open("config.txt", "r"), nullptr);   // closing one made room
    // The table is full again, so this open ends the process. It happens in the child, and the
    // parent's files stay open for TearDown.
    EXPECT_EXIT(File_Open("config.txt", "r"), ::testing::ExitedWithCode(1), "Not Enough Buffer Space For Files Open");
}

TEST_F(FileTest, LoadReadsFromTheOffsetUpToTheBuffer)
{
    Bytes hundred(100);
    // Each byte holds its own offset, so a wrong start position shows up as a wrong value.
    for (size_t i = 0; i < 100; ++i)
        hundred[i] = static_cast<uint8_t>(i);
    folder.Put("hundred.bin", hundred);
    folder.Put("empty.bin", Bytes{});

    Bytes buf(100, 0xEE);
    // A length of -1 asks for the rest of the file: from offset 10 that is 90 bytes, so buf[90]
    // must keep its 0xEE.
    EXPECT_EQ(File_Load("hundred.bin", buf.data(), 10, -1, 100), 0);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 90), Bytes(hundred.begin() + 10, hundred.end()));
    EXPECT_EQ(buf[90], 0xEE);

    buf.assign(100, 0xEE);
    EXPECT_EQ(File_Load("empty.bin", buf.data(), 0, -1, 100), 0);
    EXPECT_EQ(File_Load("hundred.bin", buf.data(), 101, -1, 100), 0);   // past the end: nothing
    EXPECT_EQ(buf, Bytes(100, 0xEE));

    // The vector is twice the size passed to File_Load, so a write past the limit of 8 would
    // change small[8] instead of foreign memory.
    Bytes small(16, 0xEE);
    EXPECT_EQ(File_Load("hundred.bin", small.data(), 0, -1, 8), 0);   // never past the buffer
    EXPECT_EQ(small[7], 7);
    EXPECT_EQ(small[8], 0xEE);

    test::ErrorCapture errors;
    EXPECT_EQ(File_Load("nowhere.bin", buf.data(), 0, -1, 100), -1);
    // The system's text and the file name are joined without a separator.
    EXPECT_TRUE(errors.Contains("No such file or directorynowhere.bin"));
}

TEST_F(FileTest, LoadHandleTakesTheWholeFileUnpacked)
{
    folder.Put("empty.bin", Bytes{});
    // Both failures below must give back whatever they took, so the free space is compared across
    // them.
    const int32_t freeBefore = Mem_GetFree();
    // An empty file gives -1 just like a missing one; a caller cannot tell them apart by the
    // handle.
    EXPECT_EQ(File_LoadHandle("empty.bin"), -1);
    EXPECT_EQ(File_LoadHandle("missing.bin"), -1);
    EXPECT_EQ(Mem_GetFree(), freeBefore);

    const MemHandle h = File_LoadHandle("packed.bin");
    ASSERT_GE(h, 0);
    EXPECT_EQ(Mem_BlockSize(h), 5000);
    EXPECT_EQ(Bytes(Mem_GetAddress(h), Mem_GetAddress(h) + 5000), Bytes(5000, 0x33));

    EXPECT_EQ(File_SaveHandle("copy.bin", h), 0);
    EXPECT_EQ(folder.Get("copy.bin"), Bytes(5000, 0x33));
    test::ErrorCapture errors;
    // Neither 5999 nor -3 names a live block. The handle is refused with a report and no bytes
    // reach never.bin.
    EXPECT_EQ(File_SaveHandle("never.bin", 5999), -1);
    EXPECT_EQ(File_SaveHandle("never.bin", -3), -1);
    EXPECT_TRUE(errors.Contains("You tried to save out a non active memory allocation"));
    EXPECT_TRUE(folder.Get("never.bin").empty());
}

TEST_F(FileTest, TheLogNamesEveryOpenEvenFailedOnes)
{
    // Old content in the log's place shows that starting the log replaces the file instead of
    // adding to it.
    folder.Put("filesopn.txt", std::string("old run\n"));
    File_StartTrack("filesopn.txt");
    File_Close(File_Open("config.txt", "r"));
    EXPECT_EQ(File_Open("missing.txt", "r"), nullptr);
    File_StartTrack("other.txt");   // no effect while on
    File_StopTrack();
    // Opened after the log stopped, so config.txt must appear once in it, not twice.
    File_Close(File_Open("config.txt", "r"));
    const Bytes log = folder.Get("filesopn.txt");
    EXPECT_EQ(std::string(log.begin(), log.end()), "config.txt\nmissing.txt\n");
}

TEST_F(FileTest, CloseAllReportsAndClosesEveryTrackedFile)
{
    // The handles are dropped on purpose: File_CloseAll has to find the files through the track
    // table.
    File_Open("config.txt", "r");
    File_Open("packed.bin", "r");
    test::ErrorCapture errors;
    File_CloseAll();
    EXPECT_TRUE(errors.Contains("Files Not Closed:config.txt"));
    EXPECT_TRUE(errors.Contains("Files Not Closed:packed.bin"));
    EXPECT_EQ(Tracked(), 0);
    // Zero flags here show that the handles underneath were released too, not only their track
    // entries.
    for (const YRL_File& f : YRL_Files)
        EXPECT_EQ(f.flags, 0u);
}

TEST_F(FileTest, AFailedCloseStillFreesTheEntry)
{
    std::filesystem::create_directory(folder.Root() / "taken.txt");   // cannot be replaced
    // Opening succeeds although a directory holds the name; the failure comes at closing, when the
    // new file should take that place.
    YRL_File* f = File_OpenWhole("taken.txt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(File_PutString("lost", f), 0);
    EXPECT_NE(File_Close(f), 0);
    EXPECT_EQ(Tracked(), 0);
    EXPECT_EQ(File_Save("taken.txt", "x", 1), -1);
    EXPECT_EQ(Tracked(), 0);
}

// A file opened whole whose writes did not all go in is dropped: the old file stays,
// nothing is left beside it, and the caller hears why.
TEST_F(FileTest, AWholeFileWithAFailedWriteKeepsTheOldFile)
{
    folder.Put("kept.txt", std::string("old"));
    YRL_File* f = File_OpenWhole("kept.txt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(File_PutString("half", f), 0);
    // The reason in the result comes from errno, so the test sets the value a full disk would
    // leave behind.
    errno = ENOSPC;
    // The false says that the writes failed. The file is dropped, and the result is the reason as
    // text, where an empty string means success.
    EXPECT_EQ(File_CloseWhole(f, false, "the work folder"), "the disc is full");
    EXPECT_EQ(Tracked(), 0);
    // A buffer that cannot be read is a write that fails.
    EXPECT_EQ(File_Save("kept.txt", nullptr, 4), -1);
    EXPECT_EQ(Tracked(), 0);
    EXPECT_EQ(folder.Get("kept.txt"), Bytes({'o', 'l', 'd'}));
    // Walks the folder because a temporary file left beside the old one would not show in the
    // content check.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    // Written whole, it takes the old one's place.
    f = File_OpenWhole("kept.txt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(File_PutString("new", f), 0);
    EXPECT_EQ(File_CloseWhole(f, true, "the work folder"), "");
    EXPECT_EQ(folder.Get("kept.txt"), Bytes({'n', 'e', 'w'}));
}

// One block of raw bytes and the result File_CheckChunks owes for it: 0 when chunks fill it
// exactly, -1 otherwise.
struct ChunkCase {
    std::string name;
    Bytes block;
    int32_t expected;
};

class FileCheckChunks : public ::testing::TestWithParam<ChunkCase> {
protected:
    void SetUp() override { ASSERT_NE(Mem_Init(1 << 16), nullptr); }
    void TearDown() override { Mem_Close(); }
};

TEST_P(FileCheckChunks, AcceptsExactlyASequenceOfChunks)
{
    const Bytes& b = GetParam().block;
    // The check receives only the handle, so the block is allocated at the case's own length to
    // put its end where the case needs it.
    const MemHandle h = Mem_Alloc(static_cast<int32_t>(b.size()));
    std::memcpy(Mem_GetAddress(h), b.data(), b.size());
    EXPECT_EQ(File_CheckChunks(h), GetParam().expected);
}

// Builds a chunk: four tag bytes, a 32-bit length, then the data. The length leaves out the eight
// header bytes, so three data bytes make a chunk of 11.
Bytes Chunk(const char* tag, const Bytes& data)
{
    Bytes b(tag, tag + 4);
    datawriters::PutU32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// TwoChunks puts the second chunk at offset 11, so chunks follow each other without padding.
// LengthPastTheEnd claims 9 bytes where 1 is left. HugeLength is -1 when read as signed and could
// wrap a position it is added to. BytesLeftOver ends in two bytes, too few for another header.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FileCheckChunks,
    ::testing::Values(ChunkCase{"OneEmptyChunk", Chunk("PAL ", {}), 0},
                      ChunkCase{"TwoChunks", Cat(Chunk("HUV1", {1, 2, 3}), Chunk("abcz", {9})), 0},
                      ChunkCase{"TagWithHash", Chunk("PA#L", {}), -1},
                      ChunkCase{"LengthPastTheEnd", Cat(Chunk("PAL ", {}), Bytes{'D', 'A', 'T', 'A', 9, 0, 0, 0, 1}), -1},
                      ChunkCase{"HugeLength", Bytes{'D', 'A', 'T', 'A', 0xFF, 0xFF, 0xFF, 0xFF, 1}, -1},
                      ChunkCase{"BytesLeftOver", Cat(Chunk("PAL ", {}), Bytes{'X', 'Y'}), -1}),
    test::CaseName());

TEST_F(FileTest, KeyedTextIsDecodedLineByLine)
{
    File_SetKey("k3y");
    const std::string text = "first line\r\nsecond\n";
    // The coded file is four leading bytes and then one byte more than the text: 19 characters
    // give 24 bytes.
    const Bytes coded = datawriters::KeyedTextFile("k3y", text);
    folder.Put("keyed.txt", coded);
    // The block coders agree with the writer both ways.
    Bytes body(text.size() + 1);
    File_ScrambleBlock(text.data(), static_cast<int32_t>(text.size()), body.data());
    EXPECT_EQ(body, Bytes(coded.begin() + 4, coded.end()));
    std::string back(text.size(), '\0');
    File_UnscrambleBlock(body.data(), static_cast<int32_t>(text.size()), back.data());
    EXPECT_EQ(back, text);

    YRL_File* f = File_Open("keyed.txt", "r");
    ASSERT_NE(f, nullptr);
    char line[80];
    ASSERT_NE(File_GetString(line, sizeof line, f), nullptr);
    // Keyed text loses the carriage return, so callers see a bare newline where plain text would
    // keep both characters.
    EXPECT_STREQ(line, "first line\n");
    ASSERT_NE(File_GetString(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "second\n");
    EXPECT_EQ(File_GetString(line, sizeof line, f), nullptr);
    // A key of 65 characters ends the process; the child takes the exit and the parent keeps its
    // short key.
    EXPECT_EXIT(File_SetKey(std::string(65, 'k').c_str()), ::testing::ExitedWithCode(1),
                "File Decryption Key Is Greater Than Maximum");
}

}  // namespace
