#pragma once
// Steps shared by the picture readers and the portals' picture loaders (not part of
// the file module's interface).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/file/file.h"
#include "engine/file/image.h"
#include "engine/maths/bytes.h"
#include "engine/memory/memory.h"
#include "engine/yrl/yrl.h"

namespace image_detail {

inline uint16_t Pack565(uint32_t red, uint32_t green, uint32_t blue)
{
    return static_cast<uint16_t>((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}

// An open picture file, closed on every path out. A packed library entry can only be
// read whole, so it is unpacked once on opening and the readers' pieces come from
// that copy; other files are read where they lie.
class PictureFile {
public:
    explicit PictureFile(const char* name) : file_(name ? File_Open(name, "rb") : nullptr)
    {
        if (!file_ || !file_->hasEntry || !file_->entry.packed)
            return;
        try {
            whole_.resize(file_->entry.fullSize);
        } catch (const std::bad_alloc&) {
            Close();
            return;
        }
        packed_ = true;
        YRL_Read(file_, whole_.data(), static_cast<int32_t>(whole_.size()));
    }
    ~PictureFile() { Close(); }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    bool Open() const { return file_ != nullptr; }
    int32_t Length() const { return packed_ ? static_cast<int32_t>(whole_.size()) : File_Length(file_); }
    // Moves the read position; 0, or non-zero when the offset lies outside the file.
    int32_t Seek(int64_t offset) const
    {
        if (!packed_)
            return offset < 0 || offset > INT32_MAX ? 1 : File_Seek(file_, static_cast<int32_t>(offset), 0);
        if (offset < 0 || offset > static_cast<int64_t>(whole_.size()))
            return 1;
        position_ = static_cast<size_t>(offset);
        return 0;
    }
    // Reads up to size bytes at the read position and moves it on; how many arrived.
    int32_t Read(void* buffer, int32_t size) const
    {
        if (size <= 0)
            return 0;
        if (!packed_)
            return File_Read(buffer, 1, size, file_);
        const size_t n = std::min(static_cast<size_t>(size), whole_.size() - position_);
        std::memcpy(buffer, whole_.data() + position_, n);
        position_ += n;
        return static_cast<int32_t>(n);
    }
    // Reads up to size bytes at offset; how many arrived (0 when the offset is outside).
    int32_t ReadAt(int64_t offset, void* buffer, int32_t size) const
    {
        if (offset < 0 || offset > Length() || Seek(offset) != 0)
            return 0;
        return Read(buffer, size);
    }
    // The header: size bytes at the start, the missing ones 0. False when it is cut.
    bool ReadHeader(uint8_t* header, int32_t size) const
    {
        std::fill(header, header + size, uint8_t{0});
        return ReadAt(0, header, size) == size;
    }

private:
    void Close()
    {
        if (file_)
            File_Close(file_);
        file_ = nullptr;
    }
    YRL_File* file_;
    bool packed_ = false;
    std::vector<uint8_t> whole_;
    mutable size_t position_ = 0;
};

// True when a block of size bytes can be had without the workspace failing.
bool CanAllocate(int64_t size);
// A new block, or -1 with ImageError set to kImageNoMemory (never a fatal report).
MemHandle AllocBlock(int64_t size);
// Frees a block when it is one.
inline void FreeBlock(MemHandle& handle)
{
    if (handle >= 0)
        Mem_Free(handle);
    handle = -1;
}

// Bytes a pixel of the picture takes as stored (a 15-bit pixel takes two).
int32_t StoredBytes(const ImageInfo& info);

// Clears ImageError for a new read; false, with kImageCannotOpen, when the picture did not open.
inline bool OpenPicture(const PictureFile& file)
{
    ImageError = file.Open() ? 0 : kImageCannotOpen;
    return file.Open();
}

// How a reader may write into its destination block: rows rowBytes apart, never more
// rows than the block holds.
struct Destination {
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    int32_t rows = 0;
};
// rows: the caller's height (none when rowBytes or rows are not positive); null base
// when the block is not in use.
Destination DestinationOf(MemHandle block, int64_t rowBytes, int32_t rows);

// What a reader did: ok, and the colour table it kept (-1 none).
struct LoadResult {
    bool ok = false;
    MemHandle table = -1;
};

// A reader's success: the colour table goes to the caller when it keeps it, else it is freed.
inline LoadResult Succeeded(MemHandle& table, bool keep)
{
    LoadResult result;
    result.ok = true;
    if (keep)
        std::swap(result.table, table);
    FreeBlock(table);
    return result;
}

LoadResult BMP_Read(const char* name, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                    MemHandle destination);
LoadResult PCX_Read(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags,
                    MemHandle destination);
LoadResult Tga_Read(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                    MemHandle destination);

}  // namespace image_detail
