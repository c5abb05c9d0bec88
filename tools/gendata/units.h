#pragma once
// The pieces of the foot soldiers' art that every foot kind's generator shares: the
// drawn figure in its poses, the uniform palettes and flat blots, and the human kinds
// beyond the trooper.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datawriters/object_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

// Poses of the drawn figure.
enum FootPose : int32_t { kPoseStand = 0, kPoseWalk = 1, kPoseFire = 2, kPoseHit = 3, kPoseDie = 4 };
// One activity of a foot kind's set: the pose it shows and its frames (0: no such
// activity).
struct FootActivity {
    int32_t pose = kPoseStand;
    int32_t frames = 0;
};
// A foot kind's animation set in folder (with its trailing '\'): activities numbered
// by their place in the list, eight directions (5 to 7 mirrored), twelve palettes;
// every switch frame is the activity's last frame. Sprite names start with prefix.
void AddFootArt(DataSet& set, const std::string& folder, const std::string& prefix,
                const std::vector<FootActivity>& activities);
// The figure's palette of a uniform variant 0 to 11.
std::vector<uint8_t> FootPalette(int32_t variant);
// A dark oval, w by h, with its origin in the middle.
datawriters::SpriteFrame FootBlot(int32_t w, int32_t h);

// The figure facing direction 0 to 4 in a pose, at a frame.
datawriters::SpriteFrame FootFigure(int32_t direction, int32_t pose, int32_t frame);

// The human foot kinds, tanks and support objects: their art, and their types.
void AddHumanUnitArt(DataSet& set);
std::vector<datawriters::DListType> HumanUnitTypes();

}  // namespace gendata
