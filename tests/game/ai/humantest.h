#pragma once
// Shared set-up of the tests of the human kinds: animation sets written in code (one
// blank sprite per frame, every switch frame the activity's last frame), and one frame
// of the object step.

#include <string>
#include <vector>

#include "game/object/update.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/gamefiles.h"
#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/palette_writer.h"

namespace humantest {

class HumanFixture : public aitest::AiFixture {
protected:
    // An animation set in folder: frames[a] frames for activity a (0: none), in the
    // given number of directions, the upper half mirrored.
    void PutSet(const std::string& folder, const std::vector<int32_t>& frames, int32_t directions = 8,
                int32_t palettes = 0)
    {
        datawriters::ActivitySpec spec;
        for (size_t a = 0; a < frames.size(); ++a) {
            if (frames[a] == 0)
                continue;
            datawriters::ActivityBlock block{static_cast<int32_t>(a), {}, {}};
            for (int32_t d = 0; d < directions; ++d) {
                datawriters::ActivityDirection dir{d, d > directions / 2 ? "XFLIP" : "PLAIN", 0, frames[a] - 1, {}, {}};
                for (int32_t f = 0; f < frames[a]; ++f) {
                    const std::string name = "f" + std::to_string(a) + "_" + std::to_string(f);
                    dir.frames.push_back(name);
                }
                block.directions.push_back(dir);
            }
            spec.activities.push_back(block);
            for (int32_t f = 0; f < frames[a]; ++f)
                test::PutSprite(*data_, folder + "\\f" + std::to_string(a) + "_" + std::to_string(f));
        }
        for (int32_t p = 0; p < palettes; ++p) {
            const std::string name = "p" + std::to_string(p) + ".pal";
            spec.palettes.push_back(name);
            Put({{folder + "\\" + name, datawriters::PaletteFile16(std::vector<uint16_t>(256, 0x1234))}});
        }
        std::string path = folder + "\\activity.txt";
        for (char& c : path)
            if (c == '\\')
                c = '/';
        Put(path, datawriters::ActivityFile(spec));
    }

    void PutSprites(const std::vector<std::string>& names)
    {
        for (const std::string& n : names)
            test::PutSprite(*data_, n);
    }

    // Defines the type with its procedure and loads the kind's graphics.
    int32_t Define(const char* name, TypeProc proc, int32_t radius = 8)
    {
        const int32_t type = AddType(name, radius, SURFACE_LAND, proc);
        EXPECT_EQ(proc(ObjMsg_LoadGfx, 0, type), 1);
        TypeTable[static_cast<size_t>(type)].GfxLoaded = 1;
        return type;
    }

    static ObjectType& TypeOf(int32_t type) { return TypeTable[static_cast<size_t>(type)]; }

    int32_t Spawn(const char* type, int32_t x = 128, int32_t z = 128, int32_t angle = 0, int32_t player = 0)
    {
        const int32_t row = Place(type, player, x, z, angle);
        ObjectCount = std::max(ObjectCount, row + 1);
        return row;
    }

    // One frame as the object step runs it: the fire delay runs down, then the update.
    static void Tick(int32_t row, int32_t frame = -1)
    {
        if (frame >= 0)
            Game.FrameCount = frame;
        Object& o = Row(row);
        if (o.FDelay > 0)
            --o.FDelay;
        Object_Message(row, ObjMsg_Update, reinterpret_cast<intptr_t>(&ObjectInput));
    }
};

// The values of a sequence with repeats run together.
inline std::vector<int32_t> Runs(const std::vector<int32_t>& values)
{
    std::vector<int32_t> out;
    for (int32_t v : values)
        if (out.empty() || out.back() != v)
            out.push_back(v);
    return out;
}

}  // namespace humantest
