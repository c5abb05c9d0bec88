// The recorded demo: the opening of the human side's first mission played back from
// demo.rec when desktop.txt says PLAY demo.rec. It looks about with the arrow keys,
// raises the control panel with Space and buys from its menus a barracks and a gun
// tower beside the player's power plant (the tower first out of range, where it is
// refused), band-selects the player's squad with the right button, orders it north,
// fires to the north with the left button, and leaves with Left Shift + Esc while the
// computer still builds up far away.
#include "tools/datawriters/demo_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr uint8_t kEsc = 1, kLeftShift = 42, kSpace = 57;
constexpr uint8_t kUp = 200, kLeft = 203, kRight = 205, kDown = 208;
constexpr bool kRightButton = true, kLeftButton = false;

}  // namespace

std::vector<uint8_t> DemoRecording()
{
    // The view is 448 pixels square over world units at zoom 1, centred on (368, 352):
    // a world point (x, z) lies at (x - 144, z - 128) in it.
    datawriters::DemoScript demo(224, 240);
    demo.Wait(20)
        .Hold({kRight}, 16)
        .Hold({kDown}, 12)
        .Hold({kLeft}, 16)
        .Hold({kUp}, 12)
        .Wait(10);
    // Space raises the panel; the view goes six steps down, over the power plant, where a
    // world point (x, z) lies at (x - 144, z - 320).
    demo.KeyDown({kSpace}).Wait(6).Hold({kDown}, 6).Wait(2);
    // The building menu held open, the barracks tile let go of; the barracks beside the plant.
    demo.MoveTo(412, 437).ButtonDown(kLeftButton).Wait(2).MoveTo(165, 370).Wait(3).ButtonUp(kLeftButton).Wait(2);
    demo.MoveTo(166, 330).Wait(3).ButtonDown(kLeftButton).Wait(1).ButtonUp(kLeftButton).Wait(4);
    // The defence menu's gun tower: refused far from the plant, placed near it.
    demo.MoveTo(346, 437).ButtonDown(kLeftButton).Wait(2).MoveTo(65, 370).Wait(3).ButtonUp(kLeftButton).Wait(2);
    demo.MoveTo(400, 40).Wait(4).ButtonDown(kLeftButton).Wait(1).ButtonUp(kLeftButton).Wait(3);
    demo.MoveTo(176, 280).Wait(3).ButtonDown(kLeftButton).Wait(1).ButtonUp(kLeftButton).Wait(4);
    demo.KeyUp({kSpace}).Wait(6).Hold({kUp}, 6).Wait(4);
    // A right-button band round the four troopers (z 480) and the tank (z 544).
    demo.MoveTo(165, 335).ButtonDown(kRightButton).Wait(2).MoveTo(225, 380).Wait(2).MoveTo(285, 430).Wait(3);
    demo.ButtonUp(kRightButton).Wait(10);
    // A right click on open ground north of them: they march to (368, 328).
    demo.MoveTo(224, 200).ButtonDown(kRightButton).Wait(2).ButtonUp(kRightButton).Wait(90);
    // Left clicks to the north (z 160): every selected unit fires at the point.
    demo.MoveTo(224, 36);
    for (int32_t volley = 0; volley < 6; ++volley)
        demo.ButtonDown(kLeftButton).Wait(2).ButtonUp(kLeftButton).Wait(30);
    demo.Wait(1200).Hold({kLeftShift, kEsc}, 2);
    return datawriters::InputRecording(17, 101, demo.Frames());
}

void AddDemo(DataSet& set)
{
    set.AddFile(kDemoFile, DemoRecording());
}

}  // namespace gendata
