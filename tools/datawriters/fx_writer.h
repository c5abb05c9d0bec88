#pragma once
// The effect list (fxlist.txt) and the effect art, drawn in code: small shapes that
// read as what they stand for (a growing fireball, a puff of smoke, a crate with a
// cross). Sprites are named as the game loads them, backslashes and no extension.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datawriters {

// fxlist.txt: a block "FX n" / "Sound s" for each type given.
class FxListWriter {
public:
    FxListWriter& Sound(int32_t type, int32_t sample);
    // Any other line as it stands (comments, unknown words).
    FxListWriter& Line(const std::string& text);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// The sample of each effect type in the game's own list.
FxListWriter FxListDefault();

struct FxArtFile {
    std::string name;            // game name: "gfx\\fx\\smoke\\smok0001" or "...\\blaspal1.pal"
    std::vector<uint8_t> bytes;  // a sprite file, or a palette file for ".pal" names
};
// Every sprite and palette the effects load.
std::vector<FxArtFile> FxArtFiles();

}  // namespace datawriters
