#pragma once
// The weapon list (WLIST.TXT) and the projectile art for tests and tools.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datawriters/level_writer.h"
#include "tools/datawriters/textlines.h"

namespace datawriters {

class WeaponListWriter {
public:
    // "Weapon n": the entry the following lines set.
    WeaponListWriter& Weapon(int32_t number);
    WeaponListWriter& Range(int32_t minimum, int32_t maximum);
    WeaponListWriter& Sound(int32_t sample);
    WeaponListWriter& Radius(int32_t radius);
    WeaponListWriter& Airbourne();
    WeaponListWriter& Neutral();
    // Any line as it stands (comments need no marker: unknown first words are skipped).
    WeaponListWriter& Line(const std::string& raw);
    const std::string& Text() const { return lines_.text; }

private:
    TextLines lines_;
};

// One projectile sprite drawn in code for the named file (a path without extension):
// its look follows the file's own name (bullet, rock, rocket, shots, bombs, mines,
// flame frames), a small centred shape on a transparent ground.
std::vector<uint8_t> WeaponSpriteArt(const std::string& name);
// The art of each name as a data file "<name>.spr".
std::vector<DataFile> WeaponArtFiles(const std::vector<std::string>& names);

}  // namespace datawriters
