// The recorded demo: a short session of the human side's first mission played back
// from demo.rec when desktop.txt says PLAY demo.rec. It scrolls about, clicks and
// orders on the battlefield, lets the battle run, then leaves with Left Shift + Esc.
#include "tools/datawriters/demo_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr uint8_t kEsc = 1, kLeftShift = 42;
constexpr uint8_t kUp = 200, kLeft = 203, kRight = 205, kDown = 208;

}  // namespace

std::vector<uint8_t> DemoRecording()
{
    datawriters::DemoScript demo(224, 240);
    demo.Wait(20)
        .Hold({kRight}, 16)
        .Hold({kDown}, 12)
        .Hold({kLeft}, 16)
        .Hold({kUp}, 12)
        .Wait(10)
        .MoveTo(200, 230)
        .LeftClick()
        .Wait(5)
        .MoveTo(320, 150)
        .RightClick()
        .Wait(80)
        .MoveTo(120, 300)
        .RightClick()
        .Wait(60)
        .MoveTo(260, 260)
        .LeftClick()
        .Wait(3)
        .RightClick()
        .Wait(150)
        .Hold({kLeftShift, kEsc}, 2);
    return datawriters::InputRecording(17, 101, demo.Frames());
}

void AddDemo(DataSet& set)
{
    set.AddFile(kDemoFile, DemoRecording());
}

}  // namespace gendata
