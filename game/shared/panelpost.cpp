/*
 * Holds the panel call table, whose pointers are null until filled.
 */
#include "game/shared/panelpost.h"

PanelPostCalls PanelPost;
