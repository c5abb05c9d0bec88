#pragma once
// Game files in a test's data folder under the names the game uses (backslashes,
// sprites named without an extension).

#include <algorithm>
#include <string>

#include "tests/support/datafolder.h"
#include "tools/datawriters/sprite_writer.h"

namespace test {

// The data-folder path of a game name: backslashes become slashes, and a name without
// an extension gets `extension`.
inline std::string GamePath(std::string name, const std::string& extension = ".spr")
{
    std::replace(name.begin(), name.end(), '\\', '/');
    const size_t slash = name.rfind('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        name += extension;
    return name;
}

// A sprite of one pixel of the colour under a game name.
inline void PutSprite(const DataFolder& folder, const std::string& name, uint16_t colour = 0xFFFF)
{
    datawriters::SpriteFrame frame;
    frame.width = 1;
    frame.height = 1;
    frame.pixels = {colour};
    folder.Put(GamePath(name), datawriters::SpriteFile({frame}));
}

}  // namespace test
