/*
 * Exercises an allocator that hands out handles to blocks inside one workspace, tracking each
 * block, hole and unused slot in a table of records. Allocation fills a hole or extends the top,
 * freeing leaves a hole or lowers the top, and a shuffle slides blocks together, so an address
 * holds only until the next call that may compact. The fixture opens a new workspace for each
 * test, which makes handles and offsets predictable, and many tests end by checking the table as a
 * whole. Joining, copying, chunk search and restoring a saved state are tested on top of that.
 */
#include "engine/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

constexpr int32_t kWorkspace = 1 << 20;

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Mem_Init(kWorkspace), nullptr); }
    void TearDown() override { Mem_Close(); }
    // Indexes the table directly without a range check, so it must only be given a handle that is
    // known to be valid.
    static const MemHandleEntry& Rec(MemHandle h) { return MemHandles[static_cast<size_t>(h)]; }
    // Tests compare offsets from the base, as the address of the workspace itself differs from run
    // to run.
    static int32_t Offset(MemHandle h) { return static_cast<int32_t>(Rec(h).address - MemWorkspace.base); }
    static void Fill(MemHandle h, uint8_t v) { std::memset(Mem_GetAddress(h), v, static_cast<size_t>(Rec(h).size)); }
    static bool Holds(MemHandle h, uint8_t v)
    {
        const uint8_t* p = Mem_GetAddress(h);
        for (int32_t i = 0; i < Rec(h).size; ++i)
            if (p[i] != v)
                return false;
        return true;
    }
    // Invariants that every operation keeps.
    static void CheckInvariants()
    {
        // Free space is only what lies above the top; holes below it are not counted.
        EXPECT_EQ(MemWorkspace.free, MemWorkspace.size - (MemWorkspace.top - MemWorkspace.base));
        for (int i = 0; i < kMemHandles; ++i) {
            const auto& a = MemHandles[static_cast<size_t>(i)];
            if (a.state == MEM_FREE)
                continue;
            EXPECT_GE(a.address, MemWorkspace.base);
            EXPECT_LE(a.address + a.size, MemWorkspace.top);
            // Holes are compared as well as live blocks, since a hole overlapping a block would
            // later be handed out twice. Blocks may touch: one ending at 100 and another starting
            // at 100 pass.
            for (int j = i + 1; j < kMemHandles; ++j) {
                const auto& b = MemHandles[static_cast<size_t>(j)];
                if (b.state != MEM_FREE) {
                    EXPECT_TRUE(a.address + a.size <= b.address || b.address + b.size <= a.address)
                        << "records " << i << " and " << j << " overlap";
                }
            }
        }
    }
};

TEST_F(MemoryTest, InitResetsEveryRecordAndTheGlobals)
{
    EXPECT_EQ(MemWorkspace.size, kWorkspace);
    EXPECT_EQ(MemWorkspace.free, kWorkspace);
    EXPECT_EQ(MemWorkspace.top, MemWorkspace.base);
    EXPECT_EQ(MemWorkspace.hint, 0);
    EXPECT_EQ(Mem_GetShuffle(), 1);
    for (const auto& e : MemHandles) {
        ASSERT_EQ(e.state, MEM_FREE);
        ASSERT_EQ(e.address, MemWorkspace.base);
        ASSERT_EQ(e.size, 0);
    }
}

TEST_F(MemoryTest, AllocatesFromTopWithAdvancingHint)
{
    const MemHandle a = Mem_Alloc(100);
    const MemHandle b = Mem_Alloc(50);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Offset(a), 0);
    EXPECT_EQ(Offset(b), 100);
    EXPECT_EQ(MemWorkspace.free, kWorkspace - 150);
    EXPECT_EQ(MemWorkspace.hint, 2);
    CheckInvariants();
}

TEST_F(MemoryTest, HintWrapsFrom5999ToZero)
{
    // Setting the hint directly reaches the last record without allocating all those before it.
    MemWorkspace.hint = kMemHandles - 1;
    EXPECT_EQ(Mem_Alloc(8), kMemHandles - 1);
    EXPECT_EQ(MemWorkspace.hint, 0);
    EXPECT_EQ(Mem_Alloc(8), 0);
}

TEST_F(MemoryTest, ExactHoleIsReusedAndItsRecordFreed)
{
    const MemHandle a = Mem_Alloc(64);
    const MemHandle b = Mem_Alloc(32);
    Mem_Alloc(16);
    Mem_Free(b);
    EXPECT_EQ(Rec(b).state, MEM_HOLE);
    const MemHandle c = Mem_Alloc(32);
    EXPECT_EQ(Offset(c), 64);
    EXPECT_EQ(Rec(b).state, MEM_FREE);
    // The new block takes a record of its own and the hole's record is released, leaving the hint
    // just past it: b is 1, so the hint is 2.
    EXPECT_EQ(MemWorkspace.hint, b + 1 == kMemHandles ? 0 : b + 1);
    (void)a;
    CheckInvariants();
}

TEST_F(MemoryTest, SmallerRequestSplitsHoleFromItsLowEnd)
{
    Mem_Alloc(64);
    const MemHandle b = Mem_Alloc(100);
    Mem_Alloc(16);
    Mem_Free(b);
    // The hole covers offsets 64 to 163. The request takes the first 30 bytes, and b's record goes
    // on describing the rest, from 94 and 70 bytes long.
    const MemHandle c = Mem_Alloc(30);
    EXPECT_EQ(Offset(c), 64);
    EXPECT_EQ(Rec(b).state, MEM_HOLE);
    EXPECT_EQ(Offset(b), 94);
    EXPECT_EQ(Rec(b).size, 70);
    CheckInvariants();
}

TEST_F(MemoryTest, BestFitPrefersSmallestLargerHoleAndFirstOfEqual)
{
    MemHandle h[7];
    // The 8-byte blocks keep the freed ones from merging, and the last block keeps them away from
    // the top. That leaves holes of 200, 120 and 120 bytes for a request of 100.
    const int32_t sizes[7] = {200, 8, 120, 8, 120, 8, 150};
    for (int i = 0; i < 7; ++i)
        h[i] = Mem_Alloc(sizes[i]);
    Mem_Free(h[0]);
    Mem_Free(h[2]);
    Mem_Free(h[4]);
    const MemHandle c = Mem_Alloc(100);
    // The first 120-byte hole is split from its low end, so its record has moved up by 100 and the
    // new block lies directly below it.
    EXPECT_EQ(Rec(c).address, Rec(h[2]).address - 100);
}

TEST_F(MemoryTest, FreeingTopBlockLowersTopAndLeavesHoleBelow)
{
    Mem_Alloc(10);
    const MemHandle b = Mem_Alloc(20);
    const MemHandle c = Mem_Alloc(30);
    Mem_Free(b);
    Mem_Free(c);
    EXPECT_EQ(Rec(c).state, MEM_FREE);
    // Only c's 30 bytes come off the top. The hole b now touches the top but stays a hole, so the
    // top is 30 and not 10.
    EXPECT_EQ(MemWorkspace.top - MemWorkspace.base, 30);
    EXPECT_EQ(Rec(b).state, MEM_HOLE);
    CheckInvariants();
}

TEST_F(MemoryTest, FreeingBetweenTwoHolesMergesAllThree)
{
    MemHandle h[5];
    for (auto& x : h)
        x = Mem_Alloc(16);
    Mem_Free(h[1]);
    Mem_Free(h[3]);
    // Freeing the middle block last joins the holes on both sides: three blocks of 16 become 48
    // bytes from offset 16, kept in the record of the block just freed.
    Mem_Free(h[2]);
    EXPECT_EQ(Rec(h[2]).state, MEM_HOLE);
    EXPECT_EQ(Offset(h[2]), 16);
    EXPECT_EQ(Rec(h[2]).size, 48);
    EXPECT_EQ(Rec(h[1]).state, MEM_FREE);
    EXPECT_EQ(Rec(h[3]).state, MEM_FREE);
    CheckInvariants();
}

TEST_F(MemoryTest, ShuffleCompactsAroundLockedBlocks)
{
    MemHandle h[6];
    for (int i = 0; i < 6; ++i) {
        h[i] = Mem_Alloc(100);
        // Each block gets its own value, so contents lost or mixed up by a move can be told apart.
        Fill(h[i], static_cast<uint8_t>(i + 1));
    }
    Mem_Free(h[0]);
    Mem_Free(h[2]);
    Mem_Free(h[4]);
    Mem_Lock(h[3]);
    // The six blocks start at 0, 100 and so on up to 500. Once the even ones are freed, h[1] can
    // slide to 0 but h[3] is locked at 300, so h[5] can only move down to 400, behind it.
    uint8_t* lockedAt = Rec(h[3]).address;
    Mem_Shuffle();
    EXPECT_EQ(Offset(h[1]), 0);
    EXPECT_EQ(Rec(h[3]).address, lockedAt);  // the gap in front of it stays unused
    EXPECT_EQ(Offset(h[5]), 400);
    for (int i : {1, 3, 5})
        EXPECT_TRUE(Holds(h[i], static_cast<uint8_t>(i + 1))) << i;
    EXPECT_EQ(MemWorkspace.top - MemWorkspace.base, 500);
    for (int i : {0, 2, 4})
        EXPECT_EQ(Rec(h[i]).state, MEM_FREE) << i;
    CheckInvariants();
}

TEST_F(MemoryTest, RequestThatFitsOnlyAfterCompactionSucceeds)
{
    const int32_t third = kWorkspace / 3;
    const MemHandle a = Mem_Alloc(third);
    const MemHandle b = Mem_Alloc(third);
    Fill(b, 0x5A);
    // Just 10 bytes remain above the top. Freeing a leaves a hole of one third, 5 bytes too small
    // for the request below, so neither place fits alone; compaction joins them into a third plus
    // 10.
    Mem_Alloc(kWorkspace - 2 * third - 10);
    Mem_Free(a);
    const MemHandle c = Mem_Alloc(third + 5);
    ASSERT_GE(c, 0);
    EXPECT_EQ(Offset(b), 0);
    EXPECT_TRUE(Holds(b, 0x5A));
    CheckInvariants();
}

TEST_F(MemoryTest, ShuffleOfNothingResetsTheWorkspace)
{
    const MemHandle a = Mem_Alloc(10);
    Mem_Alloc(10);
    Mem_Free(a);
    // In a new workspace the second allocation has handle 1. With both blocks freed, nothing live
    // is left to compact.
    Mem_Free(1);
    Mem_Shuffle();
    EXPECT_EQ(MemWorkspace.free, kWorkspace);
    EXPECT_EQ(MemWorkspace.top, MemWorkspace.base);
    EXPECT_EQ(MemWorkspace.hint, 0);
}

struct BadHandleCase {
    const char* name;
    MemHandle handle;
};

class MemoryBadHandle : public MemoryTest, public ::testing::WithParamInterface<BadHandleCase> {};

TEST_P(MemoryBadHandle, IsRefusedWithoutTouchingTheTable)
{
    test::ErrorCapture errors;
    const MemHandle h = GetParam().handle;
    EXPECT_EQ(Mem_GetAddress(h), nullptr);
    EXPECT_EQ(Mem_BlockSize(h), 0);
    Mem_Lock(h);
    Mem_Unlock(h);
    Mem_Free(h);
    EXPECT_EQ(Mem_JoinSections(h, h), -1);
    EXPECT_EQ(Mem_CopySection(h, 0, 1), -1);
    EXPECT_TRUE(errors.Contains("is out of range"));
}

// Valid handles run from 0 to kMemHandles - 1, so the first two cases are the nearest invalid ones
// on either side.
INSTANTIATE_TEST_SUITE_P(Handles, MemoryBadHandle,
                         ::testing::Values(BadHandleCase{"minus_one", -1}, BadHandleCase{"table_size", kMemHandles},
                                           BadHandleCase{"far", 1 << 30}),
                         test::CaseName());

TEST_F(MemoryTest, RangeCheckTextsNameTheArgument)
{
    test::ErrorCapture errors;
    EXPECT_EQ(Mem_GetAddress(-1), nullptr);
    EXPECT_TRUE(errors.Contains(
        "Memory address function, received memory handle:-1 is out of range ** Min value:0 ** Max value:5999"));
    EXPECT_EQ(Mem_Alloc(0), -1);
    EXPECT_TRUE(errors.Contains("Requested memory allocation:0 is out of range"));
    // One byte more than the whole workspace can never fit, so it is refused up front and the free
    // count stays untouched.
    EXPECT_EQ(Mem_Alloc(kWorkspace + 1), -1);
    EXPECT_EQ(MemWorkspace.free, kWorkspace);
    errors.Clear();
    // Handle 7 is within range but was never allocated, which has its own message. The capture is
    // cleared first to keep it apart from the range errors.
    EXPECT_EQ(Mem_GetAddress(7), nullptr);
    EXPECT_TRUE(errors.Contains("You tried to get the address of an unused or deallocated memory handle"));
}

TEST_F(MemoryTest, JoinKeepsBothBlocksInOrderEvenWhenTheyMove)
{
    const int32_t big = kWorkspace / 4;
    const MemHandle pad = Mem_Alloc(big);
    const MemHandle a = Mem_Alloc(big);
    const MemHandle b = Mem_Alloc(big);
    Fill(a, 0xAA);
    Fill(b, 0xBB);
    // The joined block needs half the workspace. The hole left by pad and the space above the top
    // are a quarter each, so they suffice only once merged, and the join must take its source
    // addresses after that move.
    Mem_Free(pad);  // the join fits only after a compaction moves both blocks
    const MemHandle j = Mem_JoinSections(a, b);
    ASSERT_GE(j, 0);
    EXPECT_EQ(Rec(j).size, 2 * big);
    const uint8_t* p = Mem_GetAddress(j);
    EXPECT_EQ(p[0], 0xAA);
    EXPECT_EQ(p[big - 1], 0xAA);
    EXPECT_EQ(p[big], 0xBB);
    EXPECT_EQ(p[2 * big - 1], 0xBB);
    // The join uses up both sources. Their records may end as holes or as free, so the test only
    // requires that they are no longer in use.
    EXPECT_NE(Rec(a).state, MEM_USED);
    EXPECT_NE(Rec(b).state, MEM_USED);
    CheckInvariants();
}

TEST_F(MemoryTest, JoinOfInactiveHandleWarns)
{
    test::ErrorCapture errors;
    const MemHandle a = Mem_Alloc(4);
    EXPECT_EQ(Mem_JoinSections(a, 9), -1);
    // The number in the message is the argument's position, not the handle: handle 9 is reported
    // as 2 when passed second and as 1 when passed first.
    EXPECT_TRUE(errors.Contains("Memory handle 2 not active"));
    EXPECT_EQ(Mem_JoinSections(9, a), -1);
    EXPECT_TRUE(errors.Contains("Memory handle 1 not active"));
}

struct CopyCase {
    const char* name;
    int32_t offset, size;
    bool ok;
};

class MemoryCopySection : public MemoryTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(MemoryCopySection, ChecksEachBoundAgainstTheBlock)
{
    test::ErrorCapture errors;
    const MemHandle a = Mem_Alloc(10);
    // Each byte holds its own index, so byte i of a copy must equal offset + i.
    for (int i = 0; i < 10; ++i)
        Mem_GetAddress(a)[i] = static_cast<uint8_t>(i);
    const auto& c = GetParam();
    const MemHandle copy = Mem_CopySection(a, c.offset, c.size);
    if (!c.ok) {
        EXPECT_EQ(copy, -1);
        return;
    }
    ASSERT_GE(copy, 0);
    ASSERT_EQ(Mem_BlockSize(copy), c.size);
    for (int i = 0; i < c.size; ++i)
        EXPECT_EQ(Mem_GetAddress(copy)[i], c.offset + i);
}

// Offset and size must fit together: 7 + 3 ends exactly at the block's 10 bytes, while 7 + 4 runs
// one past it.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryCopySection,
                         ::testing::Values(CopyCase{"whole", 0, 10, true}, CopyCase{"tail", 7, 3, true},
                                           CopyCase{"past_end", 7, 4, false}, CopyCase{"negative_offset", -1, 2, false},
                                           CopyCase{"zero_size", 0, 0, false}, CopyCase{"too_big", 0, 11, false}),
                         test::CaseName());

// A chunk is a 4-byte tag, a 4-byte length and then its data; the length does not count those 8
// header bytes.
TEST_F(MemoryTest, ChunkOperationsBuildAndFindNestedChunks)
{
    // "OUTR" holding "INNR" holding 4 bytes, then a top-level "INNR".
    MemHandle inner = Mem_NewInt(0x11223344);
    // Prepending builds a header backwards, so the length goes in before the tag that must stand
    // in front of it.
    Mem_PrependInt(&inner, 4);
    Mem_PrependTag(&inner, "INNR");
    // The calls take the handle's address so that they can replace it; from here on only outer is
    // used.
    MemHandle outer = inner;
    Mem_PrependInt(&outer, 12);
    Mem_PrependTag(&outer, "OUTR");
    Mem_AppendTag(&outer, "INNR");
    Mem_AppendInt(&outer, 0);
    ASSERT_EQ(Mem_BlockSize(outer), 20 + 8);
    EXPECT_EQ(Mem_FindChunk("OUTR", outer, 1), 0);
    // The search steps over whole chunks at the top level: 8 bytes of header plus 12 of data lead
    // to offset 20, passing the nested INNR at offset 8.
    EXPECT_EQ(Mem_FindChunk("INNR", outer, 1), 20);
    // The second match is looked for inside the first one's data.
    EXPECT_EQ(Mem_FindChunk("OUTR", outer, 2), -1);
    EXPECT_EQ(Mem_FindChunk("XXXX", outer, 1), -1);
    const MemHandle copy = Mem_CopyChunk("INNR", outer, 1);
    ASSERT_GE(copy, 0);
    // The copy includes the chunk's header, so an empty chunk still gives 8 bytes.
    EXPECT_EQ(Mem_BlockSize(copy), 8);
    const MemHandle s = Mem_NewString("abc");
    // The terminating zero is stored too.
    EXPECT_EQ(Mem_BlockSize(s), 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(Mem_GetAddress(s)), "abc");
}

TEST_F(MemoryTest, FindChunkStopsAtATruncatedHeader)
{
    const MemHandle h = Mem_Alloc(12);
    uint8_t* p = Mem_GetAddress(h);
    std::memcpy(p, "ABCD\x00\x00\x00\x00WXYZ", 12);  // a second header with no room for its length
    EXPECT_EQ(Mem_FindChunk("WXYZ", h, 1), -1);
    // Read as a signed little-endian number the length is -8, which cancels the 8-byte header and
    // would bring the scan back to the same chunk forever.
    std::memcpy(p, "ABCD\xF8\xFF\xFF\xFF", 8);        // a length that would step backwards
    EXPECT_EQ(Mem_FindChunk("WXYZ", h, 1), -1);
}

TEST_F(MemoryTest, ForwardCopiesReplicateWhenOverlappingUpwards)
{
    uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The source comes first. Copying upwards one byte at a time reads bytes already written,
    // which spreads the first value; a memmove would give 1, 1, 2, 3, 4 instead.
    Mem_CopyBytes(buf, buf + 1, 4);
    const uint8_t expect[8] = {1, 1, 1, 1, 1, 6, 7, 8};
    EXPECT_EQ(std::memcmp(buf, expect, 8), 0);
    uint8_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The count is in 16-bit words, so 6 bytes move down by two. Here the source lies above the
    // destination, and each word is read before it is overwritten.
    Mem_CopyWords(words + 2, words, 3);
    const uint8_t expectWords[8] = {3, 4, 5, 6, 7, 8, 7, 8};
    EXPECT_EQ(std::memcmp(words, expectWords, 8), 0);
}

TEST_F(MemoryTest, GetFreeCountsHolesAsTaken)
{
    const MemHandle a = Mem_Alloc(100);
    Mem_Alloc(50);
    Mem_Free(a);
    // Only 50 bytes are still live, but the 100-byte hole below them is not reported as free.
    EXPECT_EQ(Mem_GetFree(), kWorkspace - 150);
}

TEST_F(MemoryTest, RandomChurnKeepsInvariantsAndContents)
{
    std::vector<std::pair<MemHandle, uint8_t>> live;
    // A fixed starting value makes each run the same, so a failure can be repeated. The lowest 8
    // bits of this kind of generator repeat quickly and are shifted away.
    uint32_t x = 12345;
    auto next = [&] { return x = x * 1103515245u + 12345u, (x >> 8); };
    for (int step = 0; step < 3000; ++step) {
        if (live.empty() || next() % 3 != 0) {
            const int32_t size = 1 + static_cast<int32_t>(next() % 400);
            const MemHandle h = Mem_Alloc(size);
            ASSERT_GE(h, 0);
            const auto v = static_cast<uint8_t>(next());
            Fill(h, v);
            live.emplace_back(h, v);
        } else {
            const size_t k = next() % live.size();
            Mem_Free(live[k].first);
            live.erase(live.begin() + static_cast<long>(k));
        }
        // An occasional lock on the oldest live block gives the final shuffle blocks that it has
        // to work around.
        if (step % 500 == 0)
            Mem_Lock(live.front().first);
    }
    Mem_Shuffle();
    for (auto [h, v] : live)
        EXPECT_TRUE(Holds(h, v));
    CheckInvariants();
}

TEST(MemoryDeath, OutOfRecordsIsFatal)
{
    EXPECT_EXIT(
        {
            Mem_Init(1 << 20);
            for (int i = 0; i <= kMemHandles; ++i)
                Mem_Alloc(1);
        },
        ::testing::ExitedWithCode(1), "Your program is out of memory or memory handles");
}

TEST(MemoryDeath, ZeroSizedWorkspaceIsFatal)
{
    // A bad workspace size ends the program, unlike a bad block size, for which Mem_Alloc returns
    // -1.
    EXPECT_EXIT(Mem_Init(0), ::testing::ExitedWithCode(1), "Requested Allocation Size Is Negative or Zero");
}

}  // namespace

namespace {

// A copy of the workspace written back whole (as a fuzz run restores its world) must leave
// the allocator's indexes agreeing with the table: the restored blocks stay live and the
// restored hole is the one reused.
TEST_F(MemoryTest, ReindexAfterRestoringTheTableKeepsRestoredBlocksLive)
{
    const MemHandle a = Mem_Alloc(64);
    const MemHandle b = Mem_Alloc(32);
    const MemHandle c = Mem_Alloc(16);
    Mem_Free(b);
    Fill(a, 0xA1);
    Fill(c, 0xC3);
    // The table, the workspace record and the bytes form one state and must be saved and restored
    // together. The records hold plain addresses, so the copy is good only for this same
    // workspace.
    const auto handles = MemHandles;
    const MemWorkspaceRecord record = MemWorkspace;
    std::vector<uint8_t> bytes(MemWorkspace.base, MemWorkspace.base + kWorkspace);

    // Changes after the copy: a freed, the hole filled, new blocks.
    Mem_Free(a);
    Mem_Alloc(32);
    Mem_Alloc(100);

    std::memcpy(MemWorkspace.base, bytes.data(), bytes.size());
    MemHandles = handles;
    MemWorkspace = record;
    // This must come after both assignments, as it rebuilds the indexes from the table. Without it
    // they would still describe the later state, in which a is freed and the hole at 64 is taken.
    Mem_ReindexHandles();

    const MemHandle d = Mem_Alloc(32);
    EXPECT_NE(d, a);
    EXPECT_NE(d, c);
    EXPECT_EQ(Offset(d), 64);   // the restored hole
    EXPECT_TRUE(Holds(a, 0xA1));
    EXPECT_TRUE(Holds(c, 0xC3));
    CheckInvariants();
}

}  // namespace
