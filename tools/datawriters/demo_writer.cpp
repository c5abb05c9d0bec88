/*
 * Scripts pointer and key input and encodes it as a recording. DemoScript keeps the present
 * pointer, held keys and held buttons; Next copies them into a fresh frame, and the calls that
 * take time append such frames to frames_. InputRecording then turns a list of frames, such as the
 * one from Frames(), into bytes.
 */
#include "tools/datawriters/demo_writer.h"

namespace datawriters {

namespace {

// Writes the low 16 bits, low byte first; a negative motion of -3 becomes FD FF.
void DemoWord(std::vector<uint8_t>& out, int32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

std::vector<uint8_t> InputRecording(uint8_t firstIndex, uint8_t secondIndex, const std::vector<RecordedFrame>& frames)
{
    std::vector<uint8_t> out;
    DemoWord(out, firstIndex | (secondIndex << 8));
    for (const RecordedFrame& f : frames) {
        // The order of this list is the order of the nine words in the file.
        for (int16_t w : {f.x, f.y, f.buttons, f.motionX, f.motionY, f.leftPresses, f.rightPresses, f.leftReleases,
                          f.rightReleases})
            DemoWord(out, w);
        out.push_back(static_cast<uint8_t>(f.keys.size()));
        out.insert(out.end(), f.keys.begin(), f.keys.end());
    }
    return out;
}

// Presses, releases and motion are left at zero, so they show only in the frame whose call sets
// them.
RecordedFrame DemoScript::Next() const
{
    RecordedFrame f;
    f.x = pointer_.x;
    f.y = pointer_.y;
    f.keys = held_;
    f.buttons = buttons_;
    return f;
}

DemoScript& DemoScript::Wait(int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i)
        frames_.push_back(Next());
    return *this;
}

DemoScript& DemoScript::Hold(std::set<uint8_t> keys, int32_t frames)
{
    // Restoring the copy, not erasing the keys, keeps a key that KeyDown already held down after
    // Hold ends.
    const std::set<uint8_t> before = held_;
    held_.insert(keys.begin(), keys.end());
    Wait(frames);
    held_ = before;
    return *this;
}

// Adds no frame itself; the change shows in the next frame that another call appends.
DemoScript& DemoScript::KeyDown(std::set<uint8_t> keys)
{
    held_.insert(keys.begin(), keys.end());
    return *this;
}

DemoScript& DemoScript::KeyUp(std::set<uint8_t> keys)
{
    for (uint8_t k : keys)
        held_.erase(k);
    return *this;
}

DemoScript& DemoScript::MoveTo(int16_t x, int16_t y)
{
    RecordedFrame f = Next();
    f.x = x;
    f.y = y;
    // The step is taken before pointer_ changes below, or it would be zero: from 100 to 90 gives
    // -10.
    f.motionX = static_cast<int16_t>(x - pointer_.x);
    f.motionY = static_cast<int16_t>(y - pointer_.y);
    pointer_.x = x;
    pointer_.y = y;
    frames_.push_back(f);
    return *this;
}

// Press and release share one frame and buttons_ is untouched, so the click itself sets no held
// bit.
DemoScript& DemoScript::Click(bool right)
{
    RecordedFrame f = Next();
    (right ? f.rightPresses : f.leftPresses) = 1;
    (right ? f.rightReleases : f.leftReleases) = 1;
    frames_.push_back(f);
    return *this;
}

DemoScript& DemoScript::ButtonDown(bool right)
{
    // The bit is set before Next, so the frame with the press already shows the button as held.
    buttons_ = static_cast<int16_t>(buttons_ | (right ? 4 : 1));
    RecordedFrame f = Next();
    (right ? f.rightPresses : f.leftPresses) = 1;
    frames_.push_back(f);
    return *this;
}

DemoScript& DemoScript::ButtonUp(bool right)
{
    // Cleared before Next, so the frame with the release shows the button as up; the other
    // button's bit stays.
    buttons_ = static_cast<int16_t>(buttons_ & ~(right ? 4 : 1));
    RecordedFrame f = Next();
    (right ? f.rightReleases : f.leftReleases) = 1;
    frames_.push_back(f);
    return *this;
}

DemoScript& DemoScript::LeftClick() { return Click(false); }
DemoScript& DemoScript::RightClick() { return Click(true); }

}  // namespace datawriters
