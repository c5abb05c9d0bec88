#pragma once
// A campaign mission's results.txt carried into the campaign: the battle's length, the
// silicon and money left, satellites launched, units back into the area's stock, the
// sulphur sources won or lost, the threat meters and the campaign's end.

#include <cstdint>

// Area number 1..30. Either may end the campaign: EndState 2 then sends the flow back
// to the menus.
void Results_ReadHuman(int32_t area);
void Results_ReadAlien(int32_t area);
