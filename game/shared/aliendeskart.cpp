/*
 * Storage for the desk's handles: single ones start at -1, arrays at 0.
 */
#include "game/shared/aliendeskart.h"

AlienDeskArtRecord AlienDeskArt;
