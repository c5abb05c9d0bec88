/*
 * Storage for the mission's desktop art, its sprite handles starting as not loaded.
 */
#include "game/shared/art.h"

DesktopArtRecord DesktopArt;
// A plain {} would give handle 0 instead of the unloaded -1.
std::array<int32_t, kStatusPictures> StatusPictures = Art_Unloaded<kStatusPictures>();
int32_t OrderMarkerSprite = -1;
int32_t MarkerPalette1 = -1, MarkerPalette2 = -1;
int32_t GaugeFullPortal = -1, GaugeEmptyPortal = -1;
std::array<ArtPoint, kAlienPanelPieces> AlienPanelLayout{};
std::array<int32_t, kCornerFrames> CornerFrames = Art_Unloaded<kCornerFrames>();
// Needs no initialiser: ScreenAnim's own defaults set its frames to -1.
std::array<ScreenAnim, kScreenAnims> ScreenAnims;
int32_t ScreenAnimCount = 0;
