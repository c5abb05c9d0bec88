#pragma once
// The type procedures of the units, and where each kind's pictures live.

#include <array>
#include <cstdint>
#include <string_view>

// Folder of the animation set ("activity.txt") of each of the 42 kinds with a
// procedure, in registration order; null for the kinds drawn from separate sprites,
// which their procedures name one by one.
struct UnitPictures {
    const char* type;
    const char* folder;
};
constexpr std::array<UnitPictures, 42> kUnitPictures = {{
    {"HumanBazooka", "sprites\\new\\bazooka"}, {"HumanGrenade", "sprites\\new\\grenade"},
    {"HumanTrooper", "sprites\\new\\troop"},   {"HumanTank", "sprites\\tank"},
    {"HumanJeep", "sprites\\jeep"},            {"HumanFThrower", "sprites\\new\\fman"},
    {"HumanFTank", "sprites\\tank2"},          {"HumanShip", nullptr},
    {"HumanHeli", "sprites\\heli"},            {"HumanHarrier", "sprites\\harrier"},
    {"HumanBike", "sprites\\bike"},            {"HumanBeacon", "sprites\\beacon"},
    {"AlienLaserMan", "sprites\\anew\\alan"},  {"AlienSulphurMan", "sprites\\anew\\sulf"},
    {"AlienTank", "sprites\\htank"},           {"AlienTank2", "sprites\\htank2"},
    {"AlienGlidder", "sprites\\glidder"},      {"HumanGunTower", "build\\htower"},
    {"HumanSAM", "build\\sam"},                {"HumanMedicalPak", "sprites\\medpak"},
    {"HumanAmmoPak", "sprites\\ammopack"},     {"HumanFuelPak", "sprites\\fuelpack"},
    {"AlienGunTower", "build\\asam"},          {"AlienSAM", "build\\asam"},
    {"HumanRocket", nullptr},          {"HumanSpy", "sprites\\new\\spy"},
    {"HumanBarrel", "sprites\\barrels"},       {"AlienMineLayer", "sprites\\minelayr"},
    {"AlienBlob", nullptr},            {"HumanBuilder", "sprites\\new\\builder"},
    {"HumanCannonTank", "sprites\\tank3"},     {"HumanBunker", nullptr},
    {"HumanMortar", "sprites\\new\\mortar"},   {"HumanPurify", "sprites\\new\\purify"},
    {"AlienSentrySoft", "build\\sentry"},      {"AlienSentryArd", "build\\sentry"},
    {"AlienSentryRArd", "build\\sentry"},      {"SiliconCarrier", nullptr},
    {"T_Object", nullptr},      {"RockObject", nullptr},
    {"TreeObject", nullptr},       {"HumanTwitch", nullptr},
}};

// The animation-set folder of a kind; null for a kind without one or a name that has no
// procedure.
const char* Unit_PictureFolder(std::string_view type);

// Puts the procedures this module has into the object module's registry, from which
// every level start binds them to the types it reads.
void Unit_BindTypeProcs();

// The human side's procedures.
int32_t HumanTrooper_Proc(int32_t message, int32_t row, intptr_t data);
