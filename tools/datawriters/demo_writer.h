#pragma once
// Input recordings (the engine's playback files): a header word with the random
// generator's indices, then per frame nine 16-bit pointer words, a count of keys
// down and their scan codes in ascending order.

#include <cstdint>
#include <set>
#include <vector>

namespace datawriters {

struct RecordedFrame {
    int16_t x = 0, y = 0;
    int16_t buttons = 0;                  // bit 0 left down, bit 2 right down
    int16_t motionX = 0, motionY = 0;
    int16_t leftPresses = 0, rightPresses = 0;
    int16_t leftReleases = 0, rightReleases = 0;
    std::set<uint8_t> keys;               // scan codes held in the frame
};

// The file: first index in the low byte of the header word, second in the high byte.
std::vector<uint8_t> InputRecording(uint8_t firstIndex, uint8_t secondIndex, const std::vector<RecordedFrame>& frames);

// Builds a recording frame by frame, carrying the pointer and held keys forward.
class DemoScript {
public:
    DemoScript(int16_t x, int16_t y) { pointer_.x = x, pointer_.y = y; }
    // Frames with nothing new: the pointer stays, held keys stay held.
    DemoScript& Wait(int32_t frames);
    // Holds the keys for that many frames, then lets go of them.
    DemoScript& Hold(std::set<uint8_t> keys, int32_t frames);
    // Keys pressed (or let go of) from the next frame on, held across what follows.
    DemoScript& KeyDown(std::set<uint8_t> keys);
    DemoScript& KeyUp(std::set<uint8_t> keys);
    // Moves the pointer there in one frame (the motion is the step).
    DemoScript& MoveTo(int16_t x, int16_t y);
    // A press and release of the button between two frames, seen in one frame.
    DemoScript& LeftClick();
    DemoScript& RightClick();
    // Presses the button in one frame and keeps it held in the frames that follow (a
    // drag when the pointer moves meanwhile) until ButtonUp lets go of it in its frame.
    DemoScript& ButtonDown(bool right);
    DemoScript& ButtonUp(bool right);
    const std::vector<RecordedFrame>& Frames() const { return frames_; }

private:
    RecordedFrame Next() const;
    DemoScript& Click(bool right);
    RecordedFrame pointer_;
    std::set<uint8_t> held_;
    int16_t buttons_ = 0;
    std::vector<RecordedFrame> frames_;
};

}  // namespace datawriters
