#pragma once
// The alien panel's retreat, which the purchases call once a building or unit is placed
// or the placement ends.

// The panel slides away with its building page closed; building and placing end.
void AlienPanel_Retract();
