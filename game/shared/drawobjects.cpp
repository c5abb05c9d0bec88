/*
 * Holds the call table that lets the terrain reach the objects' draw list.
 */
#include "game/shared/drawobjects.h"

DrawObjectsCalls DrawObjects;
