/*
 * Plays the alien globe decoration and loads the sprites, fonts and pointer pictures shared by the
 * front-end screens. Globe_Load fills the sprite table that Globe_DrawSlots reads, so it has to
 * run first; until then the slots advance but draw nothing. Drawing is also what moves the
 * animation on, so its speed follows the rate of calls. The Select_ loaders end the program on
 * failure, so their callers need no error path.
 */
#include "game/select/screen.h"

#include <cstdio>

#include "engine/flic/flic.h"
#include "engine/maths/maths.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/select/lines.h"

std::array<GlobeSlot, 3> GlobeSlots{};

namespace {

// Frames of each sequence, as the numbers of their pictures.
constexpr std::array<std::array<int32_t, 6>, 4> kGlobeFrames = {{
    {1, 2, 3, 2, 0, 0},
    {1, 2, 3, 2, 0, 0},
    {1, 2, 3, 4, 3, 2},
    {1, 2, 3, 2, 0, 0},
}};
// Counts the used entries of each kGlobeFrames row. The zeros after them are padding and must stay
// out of reach, since picture 0 would give index -1 in GlobeSprites.
constexpr std::array<int32_t, 4> kGlobeLengths = {4, 4, 6, 4};
// The highest picture number in each row, and so the number of files that Globe_Load fetches; a
// higher number in kGlobeFrames needs this raised too.
constexpr std::array<int32_t, 4> kGlobePictures = {3, 3, 4, 3};

std::array<std::array<int32_t, 4>, 4> GlobeSprites = {{{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
                                                       {-1, -1, -1, -1}}};

int32_t GlobeSequenceIndex(int32_t sequence) { return sequence >= 1 && sequence <= 4 ? sequence - 1 : 0; }

std::string GlobeName(int32_t sequence, int32_t picture)
{
    char name[48];
    std::snprintf(name, sizeof name, "sats\\sprites\\alanfl\\glo%d%04d", sequence, picture);
    return name;
}

}  // namespace

int32_t Globe_SequenceLength(int32_t sequence) { return kGlobeLengths[static_cast<size_t>(GlobeSequenceIndex(sequence))]; }

// The returned text lives in one static string and is overwritten by the next call. Sequence 3,
// frame 3 shows picture 4 and gives a name ending in "glo30004"; a frame out of range falls back
// to the first.
const char* Globe_PictureName(int32_t sequence, int32_t frame)
{
    static std::string name;
    const auto s = static_cast<size_t>(GlobeSequenceIndex(sequence));
    const int32_t f = frame >= 0 && frame < kGlobeLengths[s] ? frame : 0;
    name = GlobeName(static_cast<int32_t>(s) + 1, kGlobeFrames[s][static_cast<size_t>(f)]);
    return name.c_str();
}

void Globe_ResetSlots()
{
    GlobeSlots = {GlobeSlot{1, 0}, GlobeSlot{2, 0}, GlobeSlot{3, 0}};
}

void Globe_Load()
{
    for (size_t s = 0; s < 4; ++s)
        for (int32_t p = 1; p <= kGlobePictures[s]; ++p)
            GlobeSprites[s][static_cast<size_t>(p - 1)] = Select_Sprite(GlobeName(static_cast<int32_t>(s) + 1, p).c_str());
}

void Globe_DrawSlots()
{
    for (size_t i = 0; i < GlobeSlots.size(); ++i) {
        GlobeSlot& slot = GlobeSlots[i];
        const auto s = static_cast<size_t>(GlobeSequenceIndex(slot.sequence));
        // GlobeSlots can be changed from outside, so the frame is checked before it indexes the
        // table.
        if (slot.frame < 0 || slot.frame >= kGlobeLengths[s])
            slot.frame = 0;
        const int32_t picture = kGlobeFrames[s][static_cast<size_t>(slot.frame)];
        const int32_t sprite = GlobeSprites[s][static_cast<size_t>(picture - 1)];
        if (sprite >= 0)
            Sprite_Direct(kGlobeSlotPlaces[i][0], kGlobeSlotPlaces[i][1], sprite, 2);
        if (++slot.frame >= kGlobeLengths[s]) {
            // The draw covers all four sequences, so a slot may repeat the one it has just
            // finished.
            slot.sequence = static_cast<int32_t>(Maths_Random() % 4) + 1;
            slot.frame = 0;
        }
    }
}

std::string Front_FlicErrorText(const std::string& message)
{
    static constexpr const char* kTexts[] = {
        "\nINVALID FLIC HANDLE",     "\nNO MORE FLIC HANDLES",  "\nNOT ENOUGH MEMORY",
        "\nFLIC FILE INVALID",       "\nFLIC FILE NOT FOUND",   "\nFLIC FILE ERROR",
        "\nFLIC OUT OF PORTAL AREA", "\nFLIC FRAME DOES NOT EXIST", "\nFLIC REPLAY NOT SUPPORTED",
        "\nFLIC NO MORE FRAMES",     "\nFLIC SOUND HEADER ERROR",
    };
    const int32_t code = Flic_GetLastError();
    // The eleven texts stand in code order from 3000: 3004 appends "\nFLIC FILE NOT FOUND". Other
    // codes leave the message unchanged.
    if (code >= 3000 && code <= 3010)
        return message + kTexts[code - 3000];
    return message;
}

int32_t Select_Sprite(const char* name)
{
    const int32_t sprite = Sprite_Load(name);
    if (sprite < 0)
        Select_Fatal(std::string("FAILED TO OPEN ( ") + name + " ) FILE");
    return sprite;
}

int32_t Select_Font(const char* name, const char* failure)
{
    const int32_t slot = Text_LoadFont(name);
    if (slot < 0)
        Select_Fatal(failure);
    // Loading also switches the current font, so the order of several Select_Font calls decides
    // which one stays active.
    Text_SetFont(slot);
    return slot;
}

const char* Select_LcdFont(int32_t language)
{
    static constexpr const char* kFonts[5] = {"fonts\\lcd2.fnt", "fonts\\lcdfren.fnt", "fonts\\lcdgerm.fnt",
                                              "fonts\\lcdspan.fnt", "fonts\\lcdital.fnt"};
    return kFonts[language >= 0 && language < 5 ? language : 0];
}

SelectPointerSet Select_LoadPointerSet(int32_t side)
{
    static constexpr int32_t kOrder[6] = {1, 2, 3, 4, 3, 2};
    SelectPointerSet set;
    // Entry 0 stays unused so that the picture numbers 1 to 4 can index directly.
    std::array<int32_t, 5> loaded{-1, -1, -1, -1, -1};
    for (int32_t p = 1; p <= 4; ++p) {
        char name[48];
        std::snprintf(name, sizeof name, side == 2 ? "desktop\\pointers\\alien\\apaa%04d" : "desktop\\pointers\\human\\icop%04d",
                      p);
        loaded[static_cast<size_t>(p)] = Select_Sprite(name);
    }
    // Four sprites fill six frames to swing forth and back: frames 1 and 5 share picture 2, and
    // frames 2 and 4 share picture 3. Code that releases the set must not treat the six handles as
    // separate sprites.
    for (size_t i = 0; i < 6; ++i)
        set.frames[i] = loaded[static_cast<size_t>(kOrder[i])];
    return set;
}
