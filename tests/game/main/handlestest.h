#pragma once
// The handles a mission's set-up keeps into the sprite, font and portal systems. A test
// that closes those systems forgets them with it, and a test that runs mission code
// without the systems starts from none, as a fresh program does.

#include "engine/text/text.h"
#include "game/main/desktop.h"
#include "game/misc/pointers.h"
#include "game/object/level.h"
#include "game/shared/art.h"
#include "game/shared/missionstate.h"

namespace handlestest {

inline void ForgetClosedSystems()
{
    Text_CurrentFont = -1;
    MissionFonts = MissionFontsRecord{};
    MissionSprites = MissionSpritesRecord{};
    DesktopArt = DesktopArtRecord{};
    StatusPictures.fill(-1);
    StatusGraphics = StatusGraphicsRecord{};
    CornerFrames.fill(-1);
    OrderMarkerSprite = MarkerPalette1 = MarkerPalette2 = LogoSprite = -1;
    for (auto& kind : PointerSprites)
        kind.fill(-1);
    PointerBeamSprites.fill(-1);
    BackScreen = ClockPortal = -1;
    ButtonStrip.fill(-1);
    PointerSave.fill(-1);
    hDesktop = hScreenAnimScreen = hScreenAnimScreen2 = hViewWait = -1;
    GaugeFullPortal = GaugeEmptyPortal = -1;
    LoadFlic = LoadFlicPortal = -1;
}

}  // namespace handlestest
