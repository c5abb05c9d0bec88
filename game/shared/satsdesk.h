#pragma once
// The satellite desktop's state kept between frames and visits, kept by the desktop; the
// main menu below it clears the located point when a campaign starts.

#include <cstdint>

struct SatsDeskState {
    int32_t desktopContinue = 1;
    uint8_t paused = 0;
    int32_t quitDialogUp = 0;
    int32_t groundViewOn = 0;
    uint8_t pointerKind = 0;       // 0 normal, 1 pointing, 2 aiming
    uint8_t pointerShape = 0;      // the set drawn
    int32_t pointerFrame = 0;      // 0..5
    int32_t animFrame = 0;         // 0..14
    uint8_t timeSliderHeld = 0, speedBarHeld = 0;
    uint8_t quitBlink = 0;
    uint8_t shiftSLatch = 0;
    int32_t btnHit = -1, satHit = -1;
    int32_t currentSatellite = 0;
    int32_t viewX = 600, viewY = 150;
    int32_t locatedX = -1, locatedY = -1;
    int32_t orbitPhase = 0, orbitAmplitude = 0, orbitColour = 0;   // the curve drawn last
    bool orbitDrawn = false;
    int32_t prevX = 320, prevY = 240;
    // Ground view.
    int32_t groundFlic = -1, groundFrames = 0, groundFrame = 0, glowPortal = -1;
    bool groundGlowDone = false;
    int32_t panelFrame = 0;        // the view panel flic's frame
    bool pageDone = false;         // the message page is typed: the next frame picks the next
    uint64_t lastFrameMicros = 0;  // when the last frame began
    int32_t reportedAttacks = 0;   // the attack steps the message window has told
    bool goRefusalTold = false;    // a GO that starts no mission was told, until let go
    int32_t messageHold = 0;       // frames a typed refusal stays before the next page
};
extern SatsDeskState SatsDesk;
