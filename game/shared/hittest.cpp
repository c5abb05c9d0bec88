/*
 * Tests whether the pointer is on a painted pixel of a sprite. It finds the picture chunk of frame
 * 0, accepts only the 16-bit raw form, places it by its origin and reads the one pixel under the
 * pointer. Any failure on the way counts as no hit.
 */
#include "game/shared/hittest.h"

#include "engine/maths/bytes.h"
#include "engine/sprites/image.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"

int32_t Desk_IconHit(int32_t pointerX, int32_t pointerY, int32_t spriteX, int32_t spriteY, int32_t sprite)
{
    // The block is looked up on every call: blocks move between frames.
    int64_t size = 0;
    const uint8_t* image = sprite_image::EntryImage(sprite, size);
    if (!image)
        return 0;
    int64_t frameSize = 0;
    const uint8_t* frame = sprite_image::Frame(image, size, 0, frameSize);
    if (!frame)
        return 0;
    int64_t chunkSize = 0;
    const uint8_t* chunk = sprite_image::ImageChunk(frame, frameSize, chunkSize);
    if (!chunk || Bytes_GetLe<uint32_t>(chunk) != Sprite_Tag("RAW ") || Plot_CheckImage(chunk, chunkSize) != 0 ||
        Bytes_GetLe<uint32_t>(chunk + kImageColourAt) != Sprite_Tag("64K "))
        return 0;
    const int64_t width = Bytes_GetLe<uint32_t>(chunk + kImageWidthAt);
    const int64_t height = Bytes_GetLe<uint32_t>(chunk + kImageHeightAt);
    int32_t ox = 0, oy = 0;
    sprite_image::Point(frame, frameSize, Sprite_Tag("ORGN"), ox, oy);
    // The origin offsets the picture from the draw position; 64-bit sums keep extreme coordinates
    // from overflowing.
    const int64_t left = int64_t{spriteX} + ox;
    const int64_t top = int64_t{spriteY} + oy;
    // Both bounds are strict: with left 100 and width 20, only pointerX 101 to 119 can hit.
    if (!(left < pointerX && pointerX < left + width && top < pointerY && pointerY < top + height))
        return 0;
    // Pixels lie row by row, two bytes each: row 2, column 3 of a picture 20 wide is pixel 43, at
    // byte 86 of the data.
    const int64_t at = (pointerY - top) * width + (pointerX - left);
    return Bytes_GetLe<uint16_t>(chunk + kImageDataAt + at * 2) != 0 ? 1 : 0;
}
