// The research screen's item carousels: pictures on a flat ellipse, turned one item
// at a time with Left and Right; the front item rises while its job is free to start.
#include <algorithm>

#include "engine/keys/keys.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/sprites.h"
#include "game/fileread/areas.h"
#include "game/sats/research.h"

// Draws two rings of item pictures and tracks which item stands at the front. Rotor_Setup must run
// first, once the research screen's area row is chosen, because it spreads the items over a circle
// of 4096 angle units and reads the area's job flag to pick the starting state. Rotor_Frame then
// draws from the stored angles before its state machine reads the arrow keys, so a key shows its
// effect on the next call. The screen's active panel and slide decide which carousel may move; the
// other keeps its state frozen.
std::array<ItemRotor, 2> ItemRotors;

namespace {

// Also the width of the arrival window, so an item passing angle 0 cannot be stepped over. With 3
// items, a left turn brings the next one from 1365 to 21 in 42 frames.
constexpr int32_t kRotorStep = 32;

bool RotorKey(int32_t scan) { return KeyState[static_cast<size_t>(scan)].load() != 0; }

// The area the research screen shows.
const AreaRecord* RotorArea()
{
    const int32_t row = ResearchScreen.selectedRow;
    if (row < 0 || row >= AreaListCount || row >= kAreaRows)
        return nullptr;
    const uint8_t area = AreaListMap[static_cast<size_t>(row)];
    return area < kAreaRows ? &CampaignAreas[area] : nullptr;
}

bool RotorJobRunning(int32_t rotor)
{
    // Without a valid area no job counts as running, so the front item is free to rise.
    const AreaRecord* a = RotorArea();
    return a && (a->Flags & (rotor == 0 ? AREA_RESEARCH_RUNNING : AREA_MANUFACTURE_RUNNING)) != 0;
}

int32_t RotorSin(int32_t angle) { return SinTable[static_cast<size_t>(angle & 4095)]; }

void RotorPosition(const ItemRotor& r, int32_t i, int32_t cx, int32_t cy, int32_t& x, int32_t& y)
{
    // The added quarter turn of 1024 makes y follow the cosine: angle 0 gives x = cx and the
    // lowest point on the ellipse, which is the front.
    const int32_t a = r.angle[static_cast<size_t>(i)];
    x = cx + RotorSin(a) / r.divisorX;
    y = cy + RotorSin((a + 1024) % 4096) / r.divisorY;
}

void RotorDrawItem(int32_t sprite, int32_t x, int32_t y, int32_t cy)
{
    if (sprite < 0)
        return;
    // Depth comes from y alone: at cy - 32 the shade is 129 and the scale 29 percent, at cy they
    // are 225 and 45.
    Sprite_SetShade(std::min((y - (cy - 32)) * 3 + 129, 255));
    Sprite_DirectScaled(x, y, (y - cy) / 2 + 45, sprite, y < cy ? 9 : 2);
}

void RotorDrawRaised(const ItemRotor& r, int32_t sprite)
{
    if (sprite >= 0)
        Sprite_DirectScaled(r.frontX, r.frontY - RotorSin(r.lift) / 64, r.size + 45, sprite, 2);
}

// After a turn step: when the next item reached the front, the keys decide what follows.
void RotorArrived(ItemRotor& r, int32_t rotor, int32_t next)
{
    // A key still held starts the next turn at once, so the item passing the front does not rise.
    // With both keys down, Left wins here.
    r.front = static_cast<int16_t>(next);
    if (RotorKey(KEY_LEFT)) {
        r.state = ROTOR_TURN_LEFT;
    } else if (RotorKey(KEY_RIGHT)) {
        r.state = ROTOR_TURN_RIGHT;
    } else if (!RotorJobRunning(rotor)) {
        r.state = ROTOR_RAISING;
        // Lift is an angle running from 2048 to 0, so its sine makes the item hop up and settle
        // back while its size grows.
        r.lift = 2048;
        r.size = 0;
    } else {
        r.state = ROTOR_REST;
    }
}

}  // namespace

void Rotor_Setup(int32_t count, int32_t rotor, int32_t divisorX, int32_t divisorY)
{
    if (rotor < 0 || rotor > 1)
        return;
    ItemRotor& r = ItemRotors[static_cast<size_t>(rotor)];
    count = std::clamp(count, 0, kRotorItems);
    if (RotorJobRunning(rotor)) {
        r.state = ROTOR_REST;
        r.size = 0;
    } else {
        r.state = ROTOR_RAISED;
        // Eight rising steps of 6 give the same 48, so the item starts as if its rise had ended.
        r.size = 48;
    }
    r.front = 0;
    r.lift = 0;
    r.count = count;
    r.angle.fill(0);
    for (int32_t i = 0; i < count; ++i)
        r.angle[static_cast<size_t>(i)] = i * (4096 / count);
    r.divisorX = divisorX > 0 ? divisorX : 25;
    r.divisorY = divisorY > 0 ? divisorY : 256;
}

int32_t Rotor_Frame(int32_t cx, int32_t cy, const int32_t* sprites, int32_t count, int32_t rotor)
{
    if (rotor < 0 || rotor > 1)
        return 0;
    ItemRotor& r = ItemRotors[static_cast<size_t>(rotor)];
    // Angles exist only for the count given at set-up, so a longer sprite list is cut to it.
    count = std::clamp(std::min(count, r.count), 0, kRotorItems);
    if (count <= 0 || !sprites)
        return r.front;
    if (r.front < 0 || r.front >= count)
        r.front = 0;
    const int32_t front = r.front;
    // Relies on the enum order: each state from ROTOR_RAISING up draws the front item separately.
    const bool raised = r.state >= ROTOR_RAISING;
    const auto sprite = [&](int32_t i) { return sprites[static_cast<size_t>(i)]; };
    int32_t x = 0, y = 0;

    // The far half first, then the near half toward the front.
    if (!(count <= 1 && raised))
        for (int32_t k = front + count / 2; k <= front + count - 1; ++k) {
            const int32_t i = k % count;
            RotorPosition(r, i, cx, cy, x, y);
            RotorDrawItem(sprite(i), x, y, cy);
        }
    // With six items and front 0 the drawing order is 3, 4, 5, then 2, 1, 0, so nearer pictures
    // cover farther ones.
    for (int32_t k = front + count / 2 - 1; k >= front; --k) {
        const int32_t i = k % count;
        RotorPosition(r, i, cx, cy, x, y);
        if (i != front) {
            RotorDrawItem(sprite(i), x, y, cy);
        } else if (r.state == ROTOR_REST) {
            if (sprite(i) >= 0)
                Sprite_DirectScaled(x, y, (y - cy) / 2 + 45, sprite(i), 2);
        } else if (!raised && sprite(i) >= 0) {
            Sprite_SetShade(std::min((y - 208) * 2 + 129, 255));
            Sprite_DirectScaled(x, y, (y - cy) / 2 + 45, sprite(i), 2);
        }
    }
    RotorPosition(r, front, cx, cy, r.frontX, r.frontY);

    const ResearchScreenState& screen = ResearchScreen;
    if (screen.activePanel != rotor || Research_Sliding(screen.slide)) {
        // A carousel that is not in play only shows its raised item.
        if (raised)
            RotorDrawRaised(r, sprite(front));
        return r.front;
    }
    switch (r.state) {
    case ROTOR_REST:
        if (RotorKey(KEY_RIGHT))
            r.state = ROTOR_TURN_RIGHT;
        else if (RotorKey(KEY_LEFT))
            r.state = ROTOR_TURN_LEFT;
        break;
    case ROTOR_TURN_RIGHT: {
        for (int32_t i = 0; i < count; ++i)
            r.angle[static_cast<size_t>(i)] = (r.angle[static_cast<size_t>(i)] + kRotorStep) % 4096;
        // The previous item climbs to 4096 and wraps to a small angle, which marks its arrival. A
        // lone item is its own neighbour and goes round the full circle in 128 frames.
        const int32_t before = (front - 1 + count) % count;
        if (r.angle[static_cast<size_t>(before)] < kRotorStep)
            RotorArrived(r, rotor, before);
        break;
    }
    case ROTOR_TURN_LEFT: {
        for (int32_t i = 0; i < count; ++i)
            r.angle[static_cast<size_t>(i)] = (r.angle[static_cast<size_t>(i)] - kRotorStep + 4096) % 4096;
        const int32_t after = (front + 1) % count;
        if (r.angle[static_cast<size_t>(after)] < kRotorStep)
            RotorArrived(r, rotor, after);
        break;
    }
    case ROTOR_RAISING:
    case ROTOR_RAISED: {
        RotorDrawRaised(r, sprite(front));
        const bool rising = r.state == ROTOR_RAISING;
        if (rising) {
            r.lift = static_cast<int16_t>(r.lift - 256);
            r.size += 6;
            if (r.lift <= 0)
                r.state = ROTOR_RAISED;
        }
        if (RotorKey(KEY_RIGHT) || RotorKey(KEY_LEFT)) {
            r.state = RotorKey(KEY_RIGHT) ? ROTOR_LOWER_RIGHT : ROTOR_LOWER_LEFT;
            // Mirrors the lift so that an interrupted rise goes down from the same height: after
            // three steps lift is 1280 and size 18, and lowering from 768 takes three steps back
            // to size 0.
            r.lift = static_cast<int16_t>(rising ? 2048 - r.lift : 2048);
        }
        break;
    }
    case ROTOR_LOWER_RIGHT:
    case ROTOR_LOWER_LEFT:
        RotorDrawRaised(r, sprite(front));
        r.lift = static_cast<int16_t>(r.lift - 256);
        r.size -= 6;
        if (r.lift <= 0)
            r.state = r.state == ROTOR_LOWER_RIGHT ? ROTOR_TURN_RIGHT : ROTOR_TURN_LEFT;
        break;
    default:
        r.state = ROTOR_REST;
        break;
    }
    // After an arrival this is already the new front, although the picture just drawn had the old
    // one there.
    return r.front;
}
