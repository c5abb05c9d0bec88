#include "game/ai/units.h"

#include "game/ai/air.h"
#include "game/ai/human.h"
#include "game/object/objtype.h"

const char* Unit_PictureFolder(std::string_view type)
{
    for (const UnitPictures& p : kUnitPictures)
        if (type == p.type)
            return p.folder;
    return nullptr;
}

void Unit_BindTypeProcs()
{
    Object_BindTypeProc("HumanTrooper", HumanTrooper_Proc);
    Object_BindTypeProc("HumanTank", HumanTank_Proc);
    Object_BindTypeProc("HumanFTank", HumanFTank_Proc);
    Object_BindTypeProc("HumanCannonTank", HumanCannonTank_Proc);
    Object_BindTypeProc("HumanSpy", HumanSpy_Proc);
    Object_BindTypeProc("HumanBazooka", HumanBazooka_Proc);
    Object_BindTypeProc("HumanGrenade", HumanGrenade_Proc);
    Object_BindTypeProc("HumanMortar", HumanMortar_Proc);
    Object_BindTypeProc("HumanPurify", HumanPurify_Proc);
    Object_BindTypeProc("HumanFThrower", HumanFThrower_Proc);
    Object_BindTypeProc("HumanBuilder", HumanBuilder_Proc);
    Object_BindTypeProc("HumanTwitch", HumanTwitch_Proc);
    Object_BindTypeProc("HumanBeacon", HumanBeacon_Proc);
    Object_BindTypeProc("HumanBarrel", HumanBarrel_Proc);
    Object_BindTypeProc("HumanMedicalPak", HumanMedicalPak_Proc);
    Object_BindTypeProc("HumanAmmoPak", HumanAmmoPak_Proc);
    Object_BindTypeProc("HumanFuelPak", HumanFuelPak_Proc);
    Object_BindTypeProc("HumanJeep", HumanJeep_Proc);
    Object_BindTypeProc("HumanShip", HumanShip_Proc);
    Object_BindTypeProc("HumanHeli", HumanHeli_Proc);
    Object_BindTypeProc("HumanHarrier", HumanHarrier_Proc);
    Object_BindTypeProc("HumanBike", HumanBike_Proc);
}
