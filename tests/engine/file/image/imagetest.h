/*
 * Opens a temporary folder and the engine's memory, file table, portals and palettes before each
 * picture test, then takes them down after it. Tests put a file in the folder, let a reader fill a
 * block or portal, and compare the pixels through the helpers here. The folder exists only between
 * SetUp and TearDown, so the file helpers work only in that span.
 */
#pragma once
// The picture tests' fixture: a fresh workspace, portals and palettes, and a temporary
// data folder to put picture files in.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/file/file.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "tests/support/datafolder.h"
#include "tests/support/memoryblocks.h"

namespace test {

using Bytes = std::vector<uint8_t>;

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.emplace();
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        File_ResetTable();
        Portal_Init();
        ASSERT_EQ(Palette_Init(16), 0);
        File_InstallPictureReaders();
        ImageError = 0;
    }
    void TearDown() override
    {
        // Every reader closes what it opens.
        for (const FileTrackEntry& e : FileTrackTable)
            EXPECT_EQ(e.inUse, 0) << e.name;
        // Palettes and portals go while the memory they were set up on is still open, so Mem_Close
        // has to come after them.
        Palette_FreeAll();
        PaletteReaders = {};
        Portal_DestroyAll();
        Mem_Close();
        data_.reset();
    }

    void Put(const std::string& name, const Bytes& bytes) const { data_->Put(name, bytes); }
    Bytes Get(const std::string& name) const { return data_->Get(name); }
    const std::filesystem::path& Root() const { return data_->Root(); }

    // A destination block of w × h pixels of the given bytes, every byte 0xAA.
    static MemHandle Block(int32_t w, int32_t h, int32_t bytesPerPixel = 2)
    {
        const MemHandle b = Mem_Alloc(w * h * bytesPerPixel);
        std::memset(Mem_GetAddress(b), 0xAA, static_cast<size_t>(w * h * bytesPerPixel));
        return b;
    }
    static uint16_t Word(MemHandle b, int32_t w, int32_t x, int32_t y)
    {
        // Pixels are stored low byte first: in a block 3 wide, x 1 and y 1 start at byte 8.
        const uint8_t* p = Mem_GetAddress(b) + (y * w + x) * 2;
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    static uint8_t Byte(MemHandle b, int32_t offset) { return Mem_GetAddress(b)[offset]; }
    static std::vector<uint16_t> Words(MemHandle b, int32_t w, int32_t h)
    {
        std::vector<uint16_t> v;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                v.push_back(Word(b, w, x, y));
        return v;
    }
    static constexpr uint16_t Rgb565(int r, int g, int b)
    {
        // Drops the low bits of each channel: 0x10, 0x20, 0x30 gives 0x1000, 0x0100 and 6, so
        // 0x1106.
        return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    }
    // Two of the fill bytes from Block read as one word.
    static constexpr uint16_t kUntouched = 0xAAAA;

private:
    std::optional<DataFolder> data_;
};

}  // namespace test
