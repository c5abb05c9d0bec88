// The global sprite list: loading by base name with holders counted, registering
// blocks made at run time, and the makers, queries and colour state of sprite images.

#include "engine/maths/bytes.h"
#include "engine/sprites/sprites.h"

#include "engine/sprites/rotate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/maths/sintable.h"
#include "engine/portals/portals.h"
#include "engine/sprites/image.h"
#include "engine/sprites/plot.h"
#include "engine/yrl/yrl.h"

// Keeps a global table of sprite images, pairing a name with a memory block and a holder count,
// and lets the rest of the engine refer to them by index. Loading and the makers put a block in
// the table; queries, edits and plotting fetch the image from the entry again through EntryImage.
// Allocation can move blocks, so the makers allocate first and then look their source up once
// more. An image is a length word followed by tagged chunks, or an INDX table of such frames.
// Sprite_Init must run before use, as it resets the table and builds the shade and saturation
// tables.
std::array<SpriteListEntry, kSpriteListSize> SpriteList;
// One past the highest entry in use. Free entries can lie below it, so a loop up to this mark must
// still test the count.
int32_t SpriteListLength = 0;
int32_t SpritesLoaded = 0;
// Raised before a generated name is made and not reset by Sprite_Init, so numbering carries on
// after the list is emptied.
int32_t SpriteNameCounter = 0;
// Compared with a zero-extended byte for 256-colour pixels but with a sign-extended word for
// 16-bit ones: key 0xF81F has to be stored as -2017 to match.
int32_t SpriteKeyColour = 0;
int32_t SpriteShadeLevel = 0;
int32_t SpritePaletteSlot = 0;

// Indexed by level, then by a component 0..63. Row 0 is all zero and row 255 leaves values
// unchanged.
std::array<std::array<int32_t, 64>, 256> ShadeTable{};
const int32_t* Plot_ShadeSource = ShadeTable[0].data();
// Until the first Sprite_SetShade the background row matches shade level 0.
const int32_t* Plot_ShadeBackground = ShadeTable[255].data();
std::array<int32_t, 64> Plot_RedSaturate{};
std::array<int32_t, 128> Plot_GreenSaturate{};
std::array<int32_t, 64> Plot_BlueSaturate{};
// Null until Sprite_Init points it at SinTable.
const int32_t* Plot_SineTable = nullptr;

namespace {

constexpr const char* kModule = "..\\sprites\\sprites";

using sprite_image::EntryImage;

// Whether an entry's image has been checked for plotting, and against which block.
struct SpriteCheck {
    // The verdict counts only for this block at this size; PlottableFrame checks again when either
    // differs.
    MemHandle block = -1;
    int32_t size = 0;
    // At 0 the image has not been checked yet and the next plot will do so.
    int32_t state = 0;   // 1 good, -1 refused
};
// Runs parallel to SpriteList: the same index means the same sprite.
std::array<SpriteCheck, kSpriteListSize> SpriteChecks;

// Null while no log is open, which is how LogLoad knows to stay quiet.
std::FILE* SpriteLog = nullptr;

// A tag given as a string: its first four characters, padded with blanks.
uint32_t TagOf(const char* tag)
{
    // Starting from blanks turns "ST2" into "ST2 ", the form the chunks carry. A null tag gives
    // four blanks.
    char t[5] = {' ', ' ', ' ', ' ', 0};
    for (int i = 0; tag && i < 4 && tag[i]; ++i)
        t[i] = tag[i];
    return Sprite_Tag(t);
}

bool InList(int32_t sprite)
{
    return sprite >= 0 && sprite < kSpriteListSize;
}

// Frame `frame` of a used entry; null when either does not exist.
const uint8_t* FrameOf(int32_t sprite, int32_t frame, int64_t& frameSize)
{
    int64_t size = 0;
    const uint8_t* image = EntryImage(sprite, size);
    frameSize = 0;
    return image ? sprite_image::Frame(image, size, frame, frameSize) : nullptr;
}

// Needed whenever an entry gets another block. A freed handle may be given out again for a block
// of the same size, and the old verdict would then be taken for the new image.
void ForgetCheck(int32_t sprite)
{
    SpriteChecks[static_cast<size_t>(sprite)] = SpriteCheck{};
}

// The field is cleared first so that a short name is padded with zeros; Sprite_Load compares the
// full width and depends on it. A null name leaves the field all zero.
void StoreName(SpriteListEntry& e, const char* name)
{
    std::memset(e.name, 0, sizeof e.name);
    for (int i = 0; name && i < kSpriteNameLength && name[i]; ++i)
        e.name[i] = name[i];
}

// Frees the block whatever the holder count says, so the caller must have settled that first.
void FreeEntry(int32_t sprite)
{
    SpriteListEntry& e = SpriteList[static_cast<size_t>(sprite)];
    Mem_Free(e.block);
    std::memset(e.name, 0, sizeof e.name);
    e.block = -1;
    e.count = -1;
    ForgetCheck(sprite);
    // The mark drops by one at most. With entries 0..4 in use, freeing 2 leaves it at 5; freeing 4
    // then brings it to 4, and 2 stays as a hole for RegisterEntry.
    if (sprite == SpriteListLength - 1)
        --SpriteListLength;
    --SpritesLoaded;
}

// Reads the size from the entry, so the block must be stored there before the call.
void LogLoad(const char* name, int32_t sprite)
{
    if (!SpriteLog)
        return;
    std::fprintf(SpriteLog, "%s:%d\n", name, Mem_BlockSize(SpriteList[static_cast<size_t>(sprite)].block));
}

// The base name of a file name (no drive, directory or extension) and whether it has
// an extension.
std::string BaseName(const char* fileName, bool& hasExtension)
{
    std::string s(fileName);
    // The directory goes first so that a dot in it is not taken for an extension: "gfx.old\\ship"
    // gives "ship" without one, "gfx\\ship.spr" gives "ship" with one. Only the last dot counts,
    // so "a.b.c" gives "a.b".
    const size_t sep = s.find_last_of("\\/:");
    std::string base = sep == std::string::npos ? s : s.substr(sep + 1);
    const size_t dot = base.rfind('.');
    hasExtension = dot != std::string::npos;
    if (hasExtension)
        base.resize(dot);
    return base;
}

// A new entry, named and counted, for a block: the Sprite_Register scan.
int32_t RegisterEntry(const char* name, MemHandle block)
{
    // Looks one slot past the mark, so a list without holes grows by one, but stops at the last
    // slot of the table. In an empty list only slot 0 is looked at.
    const int32_t last = std::min(SpriteListLength, kSpriteListSize - 1);
    for (int32_t i = 0; i <= last; ++i) {
        SpriteListEntry& e = SpriteList[static_cast<size_t>(i)];
        if (e.count != -1)
            continue;
        if (i == SpriteListLength)
            ++SpriteListLength;
        StoreName(e, name);
        e.block = block;
        // Count 0 means one holder; it counts the holders beyond the first, and -1 marks a free
        // entry.
        e.count = 0;
        ForgetCheck(i);
        return i;
    }
    return -1;
}

int32_t RegisterGenerated(MemHandle block)
{
    // The first name is "#0000001". The number is used up even when registration fails.
    ++SpriteNameCounter;
    char name[16];
    std::snprintf(name, sizeof name, "#%07d", SpriteNameCounter);
    return Sprite_Register(name, block);
}

// 0 stands for a colour tag that is not known, which CheckFrameIn takes as a refusal.
int32_t BytesOfColour(uint32_t colour)
{
    if (colour == Sprite_Tag("256 "))
        return 1;
    if (colour == Sprite_Tag("64K "))
        return 2;
    if (colour == Sprite_Tag("16M ") || colour == Sprite_Tag("16m "))
        return 3;
    return 0;
}

}  // namespace

// ---- the list

void Sprite_Init()
{
    for (SpriteListEntry& e : SpriteList)
        e = SpriteListEntry{};
    SpriteChecks.fill(SpriteCheck{});
    SpriteListLength = 0;
    SpritesLoaded = 0;
    // The product is divided last, so level 128 turns component 63 into 63 * 128 / 255 = 31.
    for (int32_t level = 0; level < 256; ++level)
        for (int32_t v = 0; v < 64; ++v)
            ShadeTable[static_cast<size_t>(level)][static_cast<size_t>(v)] = std::min(63, v * level / 255);
    // Values are clamped and already shifted into their 16-bit colour field, so results can be
    // combined without further shifts: red index 40 gives 31 << 11 = 0xF800, green index 100 gives
    // 63 << 5 = 0x07E0.
    for (int32_t i = 0; i < 64; ++i) {
        Plot_RedSaturate[static_cast<size_t>(i)] = std::min(i, 31) << 11;
        Plot_BlueSaturate[static_cast<size_t>(i)] = std::min(i, 31);
    }
    for (int32_t i = 0; i < 128; ++i)
        Plot_GreenSaturate[static_cast<size_t>(i)] = std::min(i, 63) << 5;
    Plot_ShadeSource = ShadeTable[0].data();
    Plot_SineTable = SinTable.data();
    PortalSpriteRelease = Sprite_Remove;
}

// Answers a handle, or -1 after a report. Sprites are known by base name alone, so the same name
// in another directory finds the entry already loaded and only adds a holder; the file is not
// opened again.
int32_t Sprite_Load(const char* fileName)
{
    if (!fileName) {
        Error_Handler("No Such Sprite (null)", 1, ERROR_PLACE(kModule));
        return -1;
    }
    bool hasExtension = false;
    const std::string base = BaseName(fileName, hasExtension);
    // Padded with zeros to match StoreName. Characters beyond kSpriteNameLength take no part, so
    // names alike up to there share one entry.
    char key[kSpriteNameLength] = {};
    std::memcpy(key, base.data(), std::min<size_t>(base.size(), kSpriteNameLength));
    for (int32_t i = 0; i < SpriteListLength; ++i) {
        SpriteListEntry& e = SpriteList[static_cast<size_t>(i)];
        if (e.count >= 0 && std::memcmp(e.name, key, kSpriteNameLength) == 0) {
            ++e.count;
            LogLoad(fileName, i);
            return i;
        }
    }
    std::string name = fileName;
    // A bare name is opened as a pattern: "ship" becomes "ship.*".
    if (!hasExtension)
        name += ".*";
    YRL_File* file = YRL_OpenFile(YRL_LISTED, name.c_str());
    if (!file) {
        std::string text = std::string("No Such Sprite ") + fileName;
        Error_Handler(text.c_str(), 1, ERROR_PLACE(kModule));
        return -1;
    }
    int32_t sprite = -1;
    // Appends at the mark while there is room and looks for holes only once the mark has reached
    // the end of the table, whereas RegisterEntry takes the lowest hole first.
    if (SpriteListLength < kSpriteListSize) {
        sprite = SpriteListLength++;
    } else {
        for (int32_t i = 0; i < kSpriteListSize && sprite < 0; ++i)
            if (SpriteList[static_cast<size_t>(i)].count == -1)
                sprite = i;
    }
    if (sprite < 0) {
        YRL_Close(file);
        Error_Handler("No free handles in global sprite list", 1, ERROR_PLACE(kModule));
        return -1;
    }
    SpriteListEntry& e = SpriteList[static_cast<size_t>(sprite)];
    e.count = 0;
    ++SpritesLoaded;
    StoreName(e, key);
    e.name[kSpriteNameLength] = 0;
    ForgetCheck(sprite);
    const int32_t length = YRL_Length(file);
    // Four bytes more than the file, for the length word in front. The bound keeps length + 4 from
    // overflowing, and a negative length ends in the failure path below.
    const MemHandle block = length >= 0 && length <= INT32_MAX - 4 ? Mem_Alloc(length + 4) : -1;
    uint8_t* p = block >= 0 ? Mem_GetAddress(block) : nullptr;
    // A packed entry is read whole in one call, which answers 0; its faults are the
    // archive layer's to report.
    const bool packed = file->hasEntry && file->entry.packed;
    const int32_t got = p ? YRL_Read(file, p + 4, length) : -1;
    // A short read is a failure, except for the 0 that a packed entry answers.
    if (!p || (got != length && !(packed && got == 0))) {
        YRL_Close(file);
        if (block >= 0)
            Mem_Free(block);
        // The entry was claimed before the read, so it is given back here along with the mark;
        // otherwise later loads would find a named entry without an image.
        e = SpriteListEntry{};
        if (sprite == SpriteListLength - 1)
            --SpriteListLength;
        --SpritesLoaded;
        std::string text = std::string("Unable to read sprite ") + fileName;
        Error_Handler(text.c_str(), 1, ERROR_PLACE(kModule));
        return -1;
    }
    YRL_Close(file);
    // The word counts the bytes after itself: a 100-byte file makes a 104-byte block that starts
    // with 100. Frame and chunk lookups start from this layout.
    Bytes_PutLe<uint32_t>(p, static_cast<uint32_t>(length));
    e.block = block;
    LogLoad(name.c_str(), sprite);
    return sprite;
}

// Gives up one holder and frees the entry with the last. An entry with count 2 takes three calls:
// to 1, to 0, then free.
void Sprite_Remove(int32_t sprite)
{
    if (Error_CheckRange(sprite, 0, kSpriteListSize - 1, "Sprite handle in Sprite Remove", ERROR_PLACE(kModule)))
        return;
    SpriteListEntry& e = SpriteList[static_cast<size_t>(sprite)];
    if (e.count == -1) {
        Error_Handler("You cannot remove a sprite that has not been initalised", 0, ERROR_PLACE(kModule));
        return;
    }
    if (e.count > 0) {
        --e.count;
        --SpritesLoaded;
        return;
    }
    FreeEntry(sprite);
}

// Holder counts are ignored, so handles still held elsewhere stop being valid.
void Sprite_RemoveAll()
{
    // From the top, so that the mark comes down with the entries.
    for (int32_t i = kSpriteListSize - 1; i >= 0; --i)
        if (SpriteList[static_cast<size_t>(i)].block != -1)
            FreeEntry(i);
    Sprite_ForgetRotations();
}

// On success the entry takes over the block with one holder. On -1 the block is not freed here and
// remains the caller's.
int32_t Sprite_Register(const char* name, MemHandle block)
{
    const int32_t sprite = RegisterEntry(name, block);
    if (sprite < 0)
        Error_Handler("There are no free handles in the global sprite list", 0, ERROR_PLACE(kModule));
    return sprite;
}

// For blocks without a name of their own; ownership follows Sprite_Register.
int32_t Sprite_RegisterBlock(MemHandle block)
{
    return RegisterGenerated(block);
}

// The reverse of loading: the length word is left off, so the file holds what Sprite_Load would
// read back behind a new one.
int32_t Sprite_Save(int32_t sprite, const char* fileName)
{
    int64_t size = 0;
    const uint8_t* image = EntryImage(sprite, size);
    if (!image)
        return -1;
    // Whole or not at all: a picture beside a save never shows half drawn.
    const int64_t bytes = sprite_image::RecordSize(image, size) - 4;
    if (!fileName || bytes > INT32_MAX)
        return -1;
    return File_Save(fileName, image + 4, bytes > 0 ? static_cast<int32_t>(bytes) : 0);
}

// The address holds only until something allocates or frees, as blocks may move. Bad and unused
// handles are reported and give null.
uint8_t* Sprite_GetAddress(int32_t sprite)
{
    if (Error_CheckRange(sprite, 0, kSpriteListSize - 1, "Sprite handle in Sprite Direct", ERROR_PLACE(kModule)))
        return nullptr;
    const SpriteListEntry& e = SpriteList[static_cast<size_t>(sprite)];
    if (e.count == -1) {
        Error_Handler("Sprite handle not initalised in Sprite Direct", 0, ERROR_PLACE(kModule));
        return nullptr;
    }
    return Mem_GetAddress(e.block);
}

// Ignored while a log is open, so the first file stays in use until Sprite_CloseLog. An existing
// file is overwritten.
void Sprite_OpenLog(const char* fileName)
{
    if (SpriteLog || !fileName)
        return;
    SpriteLog = std::fopen(fileName, "w");
}

void Sprite_CloseLog()
{
    if (SpriteLog)
        std::fclose(SpriteLog);
    // Cleared so that LogLoad falls silent and a new log can be opened.
    SpriteLog = nullptr;
}

// ---- making sprites

int32_t Sprite_CreateRaw(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Copies a rectangle of the current portal's pixels into a new single-frame sprite; -1 means
    // nothing was made.
    Portal* portal = Portal_GetInfo(CurrentPortal);
    if (!portal)
        return -1;
    if (Error_CheckRange(x, 0, portal->width, "Sprite Create Width", ERROR_PLACE(kModule)) ||
        Error_CheckRange(y, 0, portal->height, "Sprite Create Height", ERROR_PLACE(kModule)))
        return -1;
    const int32_t bpp = portal->bytesPerPixel;
    uint32_t colour = Sprite_Tag("64K ");
    if (bpp == 1)
        colour = Sprite_Tag("256 ");
    else if (bpp == 3)
        colour = Sprite_Tag("16M ");
    if (!Portal_PixelBase(*portal) || bpp < 1 || bpp > 3)
        return -1;
    // The rectangle is cut at the right and bottom edges: x 300 and width 50 in a 320-wide portal
    // leave 20 columns. A negative size becomes 0.
    width = std::clamp(width, 0, portal->width - x);
    height = std::clamp(height, 0, portal->height - y);
    const int64_t pixelBytes = int64_t{width} * height * bpp;
    // Rows that do not lie in the portal's block are not read.
    if (height > 0 && int64_t{portal->stride} * (y + height - 1) + int64_t{x + width} * bpp > Portal_PixelBytes(*portal))
        return -1;
    // The margin keeps the 24 header bytes added below within a 32-bit size.
    if (pixelBytes > INT32_MAX - 64) {
        Error_Handler("Unable To Allocate Memory For Sprite Create Raw", 0, ERROR_PLACE(kModule));
        return -1;
    }
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(24 + pixelBytes));
    uint8_t* p = block >= 0 ? Mem_GetAddress(block) : nullptr;
    if (!p) {
        Error_Handler("Unable To Allocate Memory For Sprite Create Raw", 0, ERROR_PLACE(kModule));
        return -1;
    }
    // Fetched only now because Mem_Alloc may have moved the portal's block.
    const uint8_t* pixels = Portal_PixelBase(*portal);
    // Both lengths leave out what stands before them. For 10 x 4 pixels of 2 bytes the pixels take
    // 80 bytes, the block 104, this word says 100 and the chunk length 92.
    Bytes_PutLe<uint32_t>(p, static_cast<uint32_t>(20 + pixelBytes));
    Bytes_PutLe<uint32_t>(p + 4, Sprite_Tag("RAW "));
    Bytes_PutLe<uint32_t>(p + 8, static_cast<uint32_t>(12 + pixelBytes));
    Bytes_PutLe<uint32_t>(p + 12, colour);
    Bytes_PutLe<uint32_t>(p + 16, static_cast<uint32_t>(width));
    Bytes_PutLe<uint32_t>(p + 20, static_cast<uint32_t>(height));
    // Source rows are a stride apart; in the sprite they follow each other without gaps.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(p + 24 + int64_t{row} * width * bpp, pixels + int64_t{portal->stride} * (y + row) + int64_t{x} * bpp,
                    static_cast<size_t>(width) * static_cast<size_t>(bpp));
    const int32_t sprite = RegisterGenerated(block);
    if (sprite < 0)
        Mem_Free(block);
    return sprite;
}

// Rewrites a RAW image as ST2 spans that skip pixels of SpriteKeyColour. The result may have
// another handle, so the caller must go on with the returned one. An ST2 sprite comes back as it
// is, and a refusal during the checks leaves the sprite alone.
int32_t Sprite_PackSpans(int32_t sprite)
{
    int64_t size = 0;
    const uint8_t* image = EntryImage(sprite, size);
    if (!image)
        return -1;
    // Only a single-frame image can be packed. The second test also turns away an INDX chunk that
    // HasIndex did not accept.
    uint32_t frames = 0;
    if (sprite_image::HasIndex(image, size, frames) ||
        (size >= 8 && Bytes_GetLe<uint32_t>(image + 4) == Sprite_Tag("INDX")))
        return -1;
    int64_t chunkSize = 0;
    const uint8_t* chunk = sprite_image::ImageChunk(image, size, chunkSize);
    if (!chunk)
        return -1;
    if (Bytes_GetLe<uint32_t>(chunk) == Sprite_Tag("ST2 "))
        return sprite;
    const uint32_t colour = Bytes_GetLe<uint32_t>(chunk + kImageColourAt);
    const int32_t bpp = colour == Sprite_Tag("256 ") ? 1 : colour == Sprite_Tag("64K ") ? 2 : 0;
    // Must come before the sides are used: the walk over the pixels has no bounds other than width
    // and height. Three-byte colour is refused too.
    if (bpp == 0 || Plot_CheckImage(chunk, chunkSize) != 0)
        return -1;
    const int32_t w = static_cast<int32_t>(Bytes_GetLe<uint32_t>(chunk + kImageWidthAt));
    const int32_t h = static_cast<int32_t>(Bytes_GetLe<uint32_t>(chunk + kImageHeightAt));
    // A transparent run is stored in 16 bits, counted in bytes for 16-bit pixels.
    if (bpp == 2 && w > 32767)
        return -1;
    const auto transparent = [&](const uint8_t* px) {
        return bpp == 1 ? int32_t{*px} == SpriteKeyColour : int32_t{static_cast<int16_t>(Bytes_GetLe<uint16_t>(px))} == SpriteKeyColour;
    };
    // The runs of one row: calls span(skip pixels, first pixel column, pixel count).
    const auto walkRow = [&](int32_t row, auto span) {
        const uint8_t* px = chunk + kImageDataAt + int64_t{row} * w * bpp;
        int32_t col = 0;
        // Runs at least once, so even an empty row gets a span. With K as the key, the row K K A B
        // K gives skip 2 with 2 pixels, then skip 1 with 0 pixels, so trailing transparency is
        // stored as an empty run.
        do {
            const int32_t skipStart = col;
            while (col < w && transparent(px + int64_t{col} * bpp))
                ++col;
            const int32_t runStart = col;
            while (col < w && !transparent(px + int64_t{col} * bpp))
                ++col;
            span(runStart - skipStart, runStart, col - runStart);
        } while (col < w);
    };
    // 22 is the 20-byte chunk header plus the 16-bit row count. A row adds 2 for its span count
    // and a span 4 plus its pixels, so K K A B K in 16-bit colour takes 2 + 8 + 4 = 14 bytes.
    int64_t bytes = 22;
    for (int32_t row = 0; row < h; ++row) {
        bytes += 2;
        walkRow(row, [&](int32_t, int32_t, int32_t n) { bytes += 4 + int64_t{n} * bpp; });
    }
    // Kept as an offset so that the chunk can be found again after the allocation. The new block
    // is all that lies ahead of the image chunk followed by the new chunk.
    const int64_t chunkAt = chunk - image;
    if (chunkAt + bytes > INT32_MAX)
        return -1;
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(chunkAt + bytes));
    uint8_t* out = block >= 0 ? Mem_GetAddress(block) : nullptr;
    if (!out)
        return -1;
    // The allocation may have moved the old image.
    image = EntryImage(sprite, size);
    chunk = image + chunkAt;
    std::memcpy(out, image, static_cast<size_t>(chunkAt));
    Bytes_PutLe<uint32_t>(out, static_cast<uint32_t>(chunkAt + bytes - 4));
    uint8_t* q = out + chunkAt;
    Bytes_PutLe<uint32_t>(q, Sprite_Tag("ST2 "));
    Bytes_PutLe<uint32_t>(q + 4, static_cast<uint32_t>(bytes - 8));
    Bytes_PutLe<uint32_t>(q + 8, colour);
    Bytes_PutLe<uint32_t>(q + 12, static_cast<uint32_t>(w));
    Bytes_PutLe<uint32_t>(q + 16, static_cast<uint32_t>(h));
    // The row count repeats the height; CheckFrameIn refuses an ST2 chunk where the two differ.
    Bytes_PutLe<uint16_t>(q + 20, static_cast<uint16_t>(h));
    q += 22;
    for (int32_t row = 0; row < h; ++row) {
        // The number of spans is known only after the row has been walked, so its place is
        // remembered and filled in afterwards.
        uint8_t* countAt = q;
        q += 2;
        uint16_t spans = 0;
        const uint8_t* px = chunk + kImageDataAt + int64_t{row} * w * bpp;
        // Must write exactly what the sizing pass counted; both use walkRow so that the runs
        // agree.
        walkRow(row, [&](int32_t skip, int32_t start, int32_t n) {
            // The skip is stored in bytes but the run length in pixels: skipping 2 pixels of 16
            // bits stores 4.
            Bytes_PutLe<uint16_t>(q, static_cast<uint16_t>(skip * bpp));
            Bytes_PutLe<uint16_t>(q + 2, static_cast<uint16_t>(n));
            std::memcpy(q + 4, px + int64_t{start} * bpp, static_cast<size_t>(n) * static_cast<size_t>(bpp));
            q += 4 + int64_t{n} * bpp;
            ++spans;
        });
        Bytes_PutLe<uint16_t>(countAt, spans);
    }
    char name[kSpriteNameLength + 1];
    // Saved before the removal, because freeing the entry clears its name. The new sprite takes
    // the name over.
    std::memcpy(name, SpriteList[static_cast<size_t>(sprite)].name, sizeof name);
    // Gives up only the caller's holder. If others remain, the old image stays in the list beside
    // the packed one.
    Sprite_Remove(sprite);
    const int32_t packed = Sprite_Register(name, block);
    if (packed < 0)
        Mem_Free(block);
    return packed;
}

int32_t Sprite_CreatePackedKey(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key)
{
    const int32_t sprite = Sprite_CreateRaw(x, y, width, height);
    if (sprite < 0)
        return -1;
    // Left set after the call, so later packing uses this key until it is changed.
    SpriteKeyColour = key;
    return Sprite_PackSpans(sprite);
}

int32_t Sprite_CreatePacked(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return Sprite_CreatePackedKey(x, y, width, height, 0);
}

// Builds one sprite whose INDX table lists all frames of the inputs, in order. The inputs are only
// read and keep their holders.
int32_t Sprite_Join(int32_t count, const int32_t* sprites, const char* name)
{
    if (count <= 0 || !sprites)
        return -1;
    // Sizes of the frame records, each taken from its own length word.
    std::vector<int64_t> records;
    std::vector<std::pair<int32_t, int32_t>> which;   // input, frame
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t frames = Sprite_GetFrameCount(sprites[i]);
        if (frames < 0)
            return -1;
        for (int32_t f = 0; f < frames; ++f) {
            int64_t frameSize = 0;
            const uint8_t* frame = FrameOf(sprites[i], f, frameSize);
            // The frame must be exactly as long as its own length word says, since the frames are
            // laid end to end and copied by that size.
            if (!frame || frameSize != int64_t{Bytes_GetLe<uint32_t>(frame)} + 4)
                return -1;
            records.push_back(frameSize);
            which.emplace_back(sprites[i], f);
            sum += frameSize;
        }
    }
    const int64_t n = static_cast<int64_t>(records.size());
    // 16 bytes of header, 4 for each offset, then the frames. Frames of 100 and 60 bytes give 16 +
    // 8 + 160 = 184.
    const int64_t total = 16 + 4 * n + sum;
    if (total > INT32_MAX)
        return -1;
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(total));
    uint8_t* out = block >= 0 ? Mem_GetAddress(block) : nullptr;
    if (!out)
        return -1;
    Bytes_PutLe<uint32_t>(out, static_cast<uint32_t>(total - 4));
    Bytes_PutLe<uint32_t>(out + 4, Sprite_Tag("INDX"));
    Bytes_PutLe<uint32_t>(out + 8, static_cast<uint32_t>(4 * n + 4));
    Bytes_PutLe<uint32_t>(out + 12, static_cast<uint32_t>(n));
    int64_t at = 16 + 4 * n;
    int64_t offset = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        int64_t frameSize = 0;
        // Looked up again since the allocation may have moved the source blocks; the sizes noted
        // in the first pass still hold.
        const uint8_t* frame = FrameOf(which[k].first, which[k].second, frameSize);
        std::memcpy(out + at, frame, static_cast<size_t>(records[k]));
        // Offsets count from the end of the table, not from the start of the block: with frames of
        // 100 and 60 bytes they are 0 and 100, while the data begins at 24.
        Bytes_PutLe<uint32_t>(out + 16 + 4 * static_cast<int64_t>(k), static_cast<uint32_t>(offset));
        offset += records[k];
        at += records[k];
    }
    const int32_t sprite = Sprite_Register(name, block);
    if (sprite < 0)
        Error_Handler("Couldn't assign a Memory handle to a sprite in Sprite_Join", 1, ERROR_PLACE(kModule));
    return sprite;
}

// Adds a copy of the chunk's block to the end of the image. The handle, name and holders stay as
// they are, and the chunk block is not freed here.
void Sprite_AppendChunk(int32_t sprite, MemHandle chunk)
{
    int64_t size = 0;
    if (!EntryImage(sprite, size) || chunk < 0 || chunk >= kMemHandles ||
        MemHandles[static_cast<size_t>(chunk)].state != MEM_USED)
        return;
    const int32_t chunkSize = Mem_BlockSize(chunk);
    // The tag is read from the first four bytes, so a smaller block cannot be a chunk.
    if (chunkSize < 4)
        return;
    const uint8_t* image = EntryImage(sprite, size);
    // One chunk per tag: if the image already has this one, nothing changes.
    if (sprite_image::FindChunk(image, size, Bytes_GetLe<uint32_t>(Mem_GetAddress(chunk)), 1) >= 0)
        return;
    if (size + chunkSize > INT32_MAX)
        return;
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(size + chunkSize));
    uint8_t* out = block >= 0 ? Mem_GetAddress(block) : nullptr;
    if (!out)
        return;
    image = EntryImage(sprite, size);
    std::memcpy(out, image, static_cast<size_t>(size));
    std::memcpy(out + size, Mem_GetAddress(chunk), static_cast<size_t>(chunkSize));
    // The length word has to grow with the image, or readers that go by it would stop before the
    // new chunk.
    Bytes_PutLe<uint32_t>(out, Bytes_GetLe<uint32_t>(out) + static_cast<uint32_t>(chunkSize));
    SpriteListEntry& e = SpriteList[static_cast<size_t>(sprite)];
    // The old block goes only after the new one is complete, so a failed allocation leaves the
    // sprite unchanged.
    Mem_Free(e.block);
    e.block = block;
    ForgetCheck(sprite);
    Mem_Shuffle();
}

// The copy has a block, a generated name and a single holder of its own, so edits such as
// Sprite_SetBrightness do not reach the original.
int32_t Sprite_Copy(int32_t sprite)
{
    int64_t size = 0;
    if (!EntryImage(sprite, size) || size <= 0)
        return -1;
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(size));
    uint8_t* out = block >= 0 ? Mem_GetAddress(block) : nullptr;
    if (!out)
        return -1;
    std::memcpy(out, EntryImage(sprite, size), static_cast<size_t>(size));
    const int32_t copy = RegisterGenerated(block);
    if (copy < 0)
        Mem_Free(block);
    return copy;
}

int32_t Sprite_ExtractFrame(int32_t sprite, int32_t frame)
{
    if (!InList(sprite))
        return 0;
    int64_t frameSize = 0;
    // Four bytes are the least that can hold the length word rewritten below.
    if (!FrameOf(sprite, frame, frameSize) || frameSize < 4)
        return -1;
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(frameSize));
    uint8_t* out = block >= 0 ? Mem_GetAddress(block) : nullptr;
    if (!out)
        return -1;
    // The frame is found again after the allocation, as its block may have moved.
    const uint8_t* source = FrameOf(sprite, frame, frameSize);
    std::memcpy(out, source, static_cast<size_t>(frameSize));
    // The copied range becomes an image in its own right, so its length word is made to match the
    // new block.
    Bytes_PutLe<uint32_t>(out, static_cast<uint32_t>(frameSize - 4));
    const int32_t copy = RegisterGenerated(block);
    if (copy < 0)
        Mem_Free(block);
    return copy;
}

// Gives a block holding the chunk whole, with its tag and length in front. It is not entered in
// the sprite list, so the caller has to look after it.
MemHandle Sprite_CopyChunk(const char* tag, int32_t sprite, int32_t occurrence)
{
    int64_t size = 0;
    const uint8_t* image = EntryImage(sprite, size);
    if (!image)
        return -1;
    const int32_t at = sprite_image::FindChunk(image, size, TagOf(tag), occurrence);
    if (at < 0)
        return -1;
    // 8 bytes of tag and length plus the payload. A chunk that claims to run past the image is
    // refused.
    const int64_t bytes = 8 + int64_t{Bytes_GetLe<uint32_t>(image + at + 4)};
    if (at + bytes > size)
        return -1;
    return Mem_CopySection(SpriteList[static_cast<size_t>(sprite)].block, at, static_cast<int32_t>(bytes));
}

// ---- queries

int32_t Sprite_GetFrameCount(int32_t sprite)
{
    int64_t size = 0;
    const uint8_t* image = EntryImage(sprite, size);
    if (!image)
        return -1;
    uint32_t n = 0;
    // Three outcomes: a readable index gives its count, an INDX tag without a readable index gives
    // -1, and a plain image counts as one frame.
    if (sprite_image::HasIndex(image, size, n))
        return n > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(n);
    if (size >= 8 && Bytes_GetLe<uint32_t>(image + 4) == Sprite_Tag("INDX"))
        return -1;
    return 1;
}

namespace {

// Width (at 12) or height (at 16) of a frame's image chunk; 0 when absent.
int32_t FrameSide(int32_t sprite, int32_t frame, int32_t at)
{
    int64_t frameSize = 0;
    const uint8_t* f = FrameOf(sprite, frame, frameSize);
    int64_t chunkSize = 0;
    const uint8_t* chunk = f ? sprite_image::ImageChunk(f, frameSize, chunkSize) : nullptr;
    // The chunk must hold its full header before a side is read. A value too large for a signed
    // 32-bit integer is answered as 0 as well.
    if (!chunk || chunkSize < kImageDataAt)
        return 0;
    const uint32_t v = Bytes_GetLe<uint32_t>(chunk + at);
    return v > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(v);
}

// Rounds down but keeps at least one pixel for a side that exists: 50 at 150 percent gives 75,
// while 3 at 10 percent gives 1 instead of 0. A side or percentage of 0 gives 0.
int32_t Scaled(int32_t side, int32_t percent)
{
    if (percent == 0 || side == 0)
        return 0;
    const int64_t v = int64_t{side} * percent / 100;
    return v < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

int32_t FramePoint(int32_t sprite, int32_t frame, uint32_t tag, int32_t& x, int32_t& y)
{
    int64_t frameSize = 0;
    const uint8_t* f = FrameOf(sprite, frame, frameSize);
    return f && sprite_image::Point(f, frameSize, tag, x, y) ? 0 : -1;
}

}  // namespace

int32_t Sprite_GetFrameWidth(int32_t sprite, int32_t frame)
{
    return FrameSide(sprite, frame, kImageWidthAt);
}
int32_t Sprite_GetWidth(int32_t sprite)
{
    return Sprite_GetFrameWidth(sprite, 0);
}
int32_t Sprite_GetFrameHeight(int32_t sprite, int32_t frame)
{
    return FrameSide(sprite, frame, kImageHeightAt);
}
int32_t Sprite_GetHeight(int32_t sprite)
{
    return Sprite_GetFrameHeight(sprite, 0);
}
int32_t Sprite_GetFrameScaledWidth(int32_t sprite, int32_t frame, int32_t percent)
{
    return Scaled(Sprite_GetFrameWidth(sprite, frame), percent);
}
int32_t Sprite_GetScaledWidth(int32_t sprite, int32_t percent)
{
    return Sprite_GetFrameScaledWidth(sprite, 0, percent);
}
int32_t Sprite_GetFrameScaledHeight(int32_t sprite, int32_t frame, int32_t percent)
{
    return Scaled(Sprite_GetFrameHeight(sprite, frame), percent);
}
int32_t Sprite_GetScaledHeight(int32_t sprite, int32_t percent)
{
    return Sprite_GetFrameScaledHeight(sprite, 0, percent);
}

// The outputs are zeroed before the lookup, so the caller must use the result to tell a missing
// origin from one at 0, 0.
int32_t Sprite_GetFrameOrigin(int32_t sprite, int32_t frame, int32_t* x, int32_t* y)
{
    if (!x || !y)
        return -1;
    *x = *y = 0;
    return FramePoint(sprite, frame, Sprite_Tag("ORGN"), *x, *y);
}
int32_t Sprite_GetOrigin(int32_t sprite, int32_t* x, int32_t* y)
{
    return Sprite_GetFrameOrigin(sprite, 0, x, y);
}

// Unlike the origin query, this works on locals, so the caller's values stay as they were when the
// point is missing.
int32_t Sprite_GetFrameFire(int32_t sprite, int32_t frame, int32_t* x, int32_t* y)
{
    int32_t fx = 0, fy = 0;
    if (!x || !y || FramePoint(sprite, frame, Sprite_Tag("FIRE"), fx, fy) != 0)
        return -1;
    *x = fx;
    *y = fy;
    return 0;
}
int32_t Sprite_GetFire(int32_t sprite, int32_t* x, int32_t* y)
{
    return Sprite_GetFrameFire(sprite, 0, x, y);
}

// Reads the two values of a chunk named by the caller; the tag may be shorter than four
// characters.
int32_t Sprite_GetFrameChunk(int32_t sprite, int32_t frame, const char* tag, int32_t* x, int32_t* y)
{
    if (!x || !y)
        return -1;
    *x = *y = 0;
    return FramePoint(sprite, frame, TagOf(tag), *x, *y);
}
int32_t Sprite_GetChunk(int32_t sprite, const char* tag, int32_t* x, int32_t* y)
{
    return Sprite_GetFrameChunk(sprite, 0, tag, x, y);
}

// Success is 1 here, not the 0 of the other point queries, so the results cannot be tested alike.
int32_t Sprite_GetFrameAnim(int32_t sprite, int32_t frame, int32_t* a, int32_t* b)
{
    int32_t fa = 0, fb = 0;
    if (!a || !b || FramePoint(sprite, frame, Sprite_Tag("ANIM"), fa, fb) != 0)
        return -1;
    *a = fa;
    *b = fb;
    return 1;
}
int32_t Sprite_GetAnim(int32_t sprite, int32_t* a, int32_t* b)
{
    return Sprite_GetFrameAnim(sprite, 0, a, b);
}

// Only an address is given, so the search has no block size to stop it; the caller must pass a
// complete image. An occurrence below 1 is taken as the first.
int32_t Sprite_FindChunk(const char* tag, const uint8_t* base, int32_t occurrence)
{
    if (!base)
        return -1;
    return sprite_image::FindChunk(base, std::numeric_limits<int64_t>::max(), TagOf(tag), std::max(occurrence, 1));
}

// The same search for a listed sprite, held to the size of its block. The answer is an offset,
// which stays good when the block moves.
int32_t Sprite_ChunkOffset(const char* tag, int32_t sprite, int32_t occurrence)
{
    int64_t size = 0;
    const uint8_t* image = EntryImage(sprite, size);
    return image ? sprite_image::FindChunk(image, size, TagOf(tag), std::max(occurrence, 1)) : -1;
}

// Takes the address of an image or of a frame, since frame 0 is looked up first. As no size is
// known, the data must be complete.
const uint8_t* Sprite_GetImage(const uint8_t* frame)
{
    if (!frame)
        return nullptr;
    int64_t frameSize = 0;
    frame = sprite_image::Frame(frame, std::numeric_limits<int64_t>::max(), 0, frameSize);
    int64_t chunkSize = 0;
    return frame ? sprite_image::ImageChunk(frame, frameSize, chunkSize) : nullptr;
}

const uint8_t* Sprite_FrameAddress(const uint8_t* image, int32_t blockSize, int32_t frame)
{
    int64_t frameSize = 0;
    return sprite_image::Frame(image, blockSize, frame, frameSize);
}

namespace {

int32_t CheckFrameIn(const uint8_t* frame, int64_t available)
{
    int64_t chunkSize = 0;
    const uint8_t* chunk = sprite_image::ImageChunk(frame, available, chunkSize);
    // The header has to be there in full before colour and sides are read from it.
    if (!chunk || chunkSize < kImageDataAt)
        return -1;
    const int32_t bpp = BytesOfColour(Bytes_GetLe<uint32_t>(chunk + kImageColourAt));
    if (bpp == 0)
        return -1;
    // For spans only the repeated row count is compared with the height; the spans themselves are
    // not walked.
    if (Bytes_GetLe<uint32_t>(chunk) == Sprite_Tag("ST2 "))
        return chunkSize >= kImageDataAt + 2 && Bytes_GetLe<uint16_t>(chunk + kImageDataAt) == Bytes_GetLe<uint32_t>(chunk + kImageHeightAt) ? 0 : -1;
    // Sides are bounded as for plotting before they are multiplied.
    const uint32_t w = Bytes_GetLe<uint32_t>(chunk + kImageWidthAt);
    const uint32_t h = Bytes_GetLe<uint32_t>(chunk + kImageHeightAt);
    if (w > kImageMaxSide || h > kImageMaxSide)
        return -1;
    const int64_t length = Bytes_GetLe<uint32_t>(frame);
    // This is the length word of a frame that ends with its pixels: 20 header bytes less the 4 of
    // the word itself. A 10 x 4 image of 16-bit pixels at offset 4 gives 4 + 16 + 80 = 100. Up to
    // 3 bytes may follow, and a chunk added behind the pixels makes the frame fail.
    const int64_t end = (chunk - frame) + 16 + int64_t{w} * h * bpp;
    return length - end >= 0 && length - end <= 3 ? 0 : -1;
}

}  // namespace

int32_t Sprite_CheckFrame(const uint8_t* frame)
{
    return frame ? CheckFrameIn(frame, std::numeric_limits<int64_t>::max()) : -1;
}

int32_t Sprite_CheckImage(const uint8_t* image)
{
    if (!image)
        return -1;
    constexpr int64_t unbounded = std::numeric_limits<int64_t>::max();
    uint32_t n = 1;
    // The length word is tested first so that the tag is read only if it exists. An INDX tag with
    // an unreadable index is refused; a plain image leaves n at 1.
    if (Bytes_GetLe<uint32_t>(image) >= 4 && Bytes_GetLe<uint32_t>(image + 4) == Sprite_Tag("INDX") && !sprite_image::HasIndex(image, unbounded, n))
        return -1;
    for (uint32_t i = 0; i < n; ++i) {
        int64_t frameSize = 0;
        const uint8_t* frame = sprite_image::Frame(image, unbounded, static_cast<int32_t>(i), frameSize);
        if (!frame || CheckFrameIn(frame, frameSize) != 0)
            return -1;
    }
    return 0;
}

// ---- colour state

void Sprite_SetShade(int32_t level)
{
    // The two rows are complements: level 64 selects rows 64 and 191. Clamping keeps both indexes
    // inside the table.
    level = std::clamp(level, 0, 255);
    Plot_ShadeSource = ShadeTable[static_cast<size_t>(level)].data();
    Plot_ShadeBackground = ShadeTable[static_cast<size_t>(255 - level)].data();
    SpriteShadeLevel = level;
}

int32_t Sprite_GetShade()
{
    return SpriteShadeLevel;
}

// The slot is stored as given, without a range check.
void Sprite_SetPalette(int32_t slot)
{
    SpritePaletteSlot = slot;
}

int32_t Sprite_GetPalette()
{
    return SpritePaletteSlot;
}

namespace {

uint16_t Brighter(uint16_t p, int32_t level)
{
    const int32_t r = (p & 0xF800) >> 8;
    const int32_t g = (p & 0x07C0) >> 3;
    const int32_t b = (p & 0x001F) << 3;
    // Scales an 8-bit component in 16.16 fixed point. Red 31 widens to 248; at level 128 that
    // gives 124, which packs back to 15.
    const auto scale = [level](int32_t c) { return static_cast<int32_t>((int64_t{c * 65536 / 255} * level) >> 16); };
    const uint16_t v = static_cast<uint16_t>(((scale(r) >> 3) << 11) + ((scale(g) >> 2) << 5) + (scale(b) >> 3));
    // A pixel that was not 0 is kept from becoming 0, the key Sprite_CreatePacked uses, so
    // darkening does not turn picture into transparency.
    return v == 0 && p != 0 ? 1 : v;
}

// Rewrites the stored pixels of frame 0, in 16-bit colour only. There is no copy of the original,
// so calls add up: level 128 twice leaves about a quarter.
void ApplyBrightness(int32_t sprite, int32_t level)
{
    int64_t size = 0;
    uint8_t* image = EntryImage(sprite, size);
    if (!image)
        return;
    int64_t frameSize = 0;
    const uint8_t* frame = sprite_image::Frame(image, size, 0, frameSize);
    int64_t chunkSize = 0;
    const uint8_t* found = frame ? sprite_image::ImageChunk(frame, frameSize, chunkSize) : nullptr;
    // The check has to pass before any write, as the loops below go by the sides and span counts
    // in the chunk without bounds of their own.
    if (!found || Plot_CheckImage(found, chunkSize) != 0 || Bytes_GetLe<uint32_t>(found + kImageColourAt) != Sprite_Tag("64K "))
        return;
    uint8_t* chunk = image + (found - image);
    const uint32_t w = Bytes_GetLe<uint32_t>(chunk + kImageWidthAt);
    const uint32_t h = Bytes_GetLe<uint32_t>(chunk + kImageHeightAt);
    const auto apply = [level](uint8_t* px, int64_t n) {
        for (int64_t i = 0; i < n; ++i, px += 2)
            Bytes_PutLe<uint16_t>(px, Brighter(Bytes_GetLe<uint16_t>(px), level));
    };
    if (Bytes_GetLe<uint32_t>(chunk) == Sprite_Tag("RAW ")) {
        apply(chunk + kImageDataAt, int64_t{w} * h);
        return;
    }
    // Starts past the 16-bit row count. Only the pixels in the spans change; skips and counts
    // stay, so the layout remains as it was checked.
    uint8_t* p = chunk + kImageDataAt + 2;
    for (uint32_t row = 0; row < h; ++row) {
        const uint32_t spans = Bytes_GetLe<uint16_t>(p);
        p += 2;
        for (uint32_t s = 0; s < spans; ++s) {
            const uint32_t n = Bytes_GetLe<uint16_t>(p + 2);
            apply(p + 4, n);
            p += 4 + int64_t{n} * 2;
        }
    }
}

}  // namespace

void Sprite_SetBrightness(int32_t sprite, int32_t level)
{
    if (Error_CheckRange(level, 0, 255, "Sprite brightness level", ERROR_PLACE(kModule)))
        return;
    // -1 stands for all entries in use. The level is checked once, before any image is touched.
    if (sprite == -1) {
        for (int32_t i = 0; i < kSpriteListSize; ++i)
            if (SpriteList[static_cast<size_t>(i)].count >= 0)
                ApplyBrightness(i, level);
        return;
    }
    ApplyBrightness(sprite, level);
}

// ---- plotting entry points

namespace {

// Frame `frame` of a sprite that is to be plotted; null when there is nothing to plot.
// The whole image is checked the first time it is plotted from its block; a refused
// image is reported once and never drawn.
const uint8_t* PlottableFrame(int32_t sprite, int32_t frame, int64_t& frameSize)
{
    int64_t size = 0;
    const uint8_t* image = EntryImage(sprite, size);
    if (!image)
        return nullptr;
    SpriteCheck& check = SpriteChecks[static_cast<size_t>(sprite)];
    const MemHandle block = SpriteList[static_cast<size_t>(sprite)].block;
    // The verdict is reused while block and size stay the same, which spares a full check on each
    // plot. Code that changes the layout inside the same block must call ForgetCheck.
    if (check.state == 0 || check.block != block || check.size != size) {
        check.block = block;
        check.size = static_cast<int32_t>(size);
        check.state = sprite_image::CheckPlottable(image, size) == 0 ? 1 : -1;
        if (check.state < 0) {
            char text[64];
            std::snprintf(text, sizeof text, "Sprite %.8s is malformed", SpriteList[static_cast<size_t>(sprite)].name);
            Error_Handler(text, 0, ERROR_PLACE(kModule));
        }
    }
    if (check.state < 0)
        return nullptr;
    return sprite_image::Frame(image, size, frame, frameSize);
}

}  // namespace

// The handle is checked before PlottableFrame because that indexes the per-sprite tables with it.
// A frame that cannot be found draws nothing.
void Sprite_DirectFrame(int32_t x, int32_t y, int32_t sprite, int32_t frame, uint32_t mode)
{
    if (Error_CheckRange(sprite, 0, kSpriteListSize - 1, "Sprite handle in Sprite Direct", ERROR_PLACE(kModule)))
        return;
    if (SpriteList[static_cast<size_t>(sprite)].count == -1) {
        Error_Handler("Sprite handle not initalised in Sprite Direct", 1, ERROR_PLACE(kModule));
        return;
    }
    int64_t frameSize = 0;
    if (const uint8_t* f = PlottableFrame(sprite, frame, frameSize))
        Sprite_PlotFrame(x, y, f, frameSize, mode, true);
}

void Sprite_DirectScaledFrame(int32_t x, int32_t y, int32_t percent, int32_t sprite, int32_t frame, uint32_t mode)
{
    if (Error_CheckRange(sprite, 0, kSpriteListSize - 1, "Sprite Handle In Direct Scaled", ERROR_PLACE(kModule)))
        return;
    if (SpriteList[static_cast<size_t>(sprite)].count == -1) {
        Error_Handler("Sprite handle not initalised in Direct Scaled", 0, ERROR_PLACE(kModule));
        return;
    }
    // Comes after the handle checks, so a bad handle is reported even when nothing would be drawn.
    if (percent == 0)
        return;
    int64_t frameSize = 0;
    if (const uint8_t* f = PlottableFrame(sprite, frame, frameSize))
        Sprite_PlotFrameScaled(x, y, percent, f, frameSize, mode, true);
}

void Sprite_DirectScaled(int32_t x, int32_t y, int32_t percent, int32_t sprite, uint32_t mode)
{
    Sprite_DirectScaledFrame(x, y, percent, sprite, 0, mode);
}

void Sprite_Direct(int32_t x, int32_t y, int32_t sprite, uint32_t mode)
{
    Sprite_DirectFrame(x, y, sprite, 0, mode);
}
