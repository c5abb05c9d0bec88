#pragma once
// The script's production actions: the computer orders units from its production
// buildings, places buildings and defences near its base, sells buildings and launches
// satellites. It acts only with its own buildings, units and money.

#include <cstdint>

// Orders the named unit through the producer its type's creation type names.
void Script_OrderUnit(const char* name);
// One random try at placing building type code (0 and above) or defence code -1..-7
// near the computer's base: 1 placed, 0 not (no base, a taken or out-of-range spot, or
// a charge the computer could not pay).
int32_t Script_PlaceBuilding(int32_t code);
// 1 when every collision cell of the rectangle is open and free of objects.
int32_t Script_AreaFree(int32_t cellX, int32_t cellZ, int32_t width, int32_t height);
// Sells the computer's first standing building of that type, if any.
void Script_SellBuilding(int32_t type);

// The built-ins, bound by name in the built-in table.
template <const char* Name>
int32_t Npl_OrderUnit()
{
    Script_OrderUnit(Name);
    return 0;
}
template <int32_t Code>
int32_t Npl_PlaceBuilding()
{
    Script_PlaceBuilding(Code);
    return 0;
}
template <int32_t Type>
int32_t Npl_SellBuilding()
{
    Script_SellBuilding(Type);
    return 0;
}
int32_t Npl_LaunchSat();
int32_t Npl_CrteUserHarrier();
int32_t Npl_CrteUserHeli();
