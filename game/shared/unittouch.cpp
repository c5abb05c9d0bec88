/*
 * Defines the slot of the two touch rules, null until filled.
 */
#include "game/shared/unittouch.h"

UnitTouchCalls UnitTouch;
