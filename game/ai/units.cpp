/*
 * Answers two questions about a unit kind from its type name: which folder holds its animation
 * set, and which procedure handles its messages. The folder comes from a search of the constant
 * table in the header, while the procedures are handed one by one to the object module. Neither
 * function keeps state of its own. The name string is the one key that joins the two, so a kind
 * must be spelled alike in the table and in its binding.
 */
#include "game/ai/units.h"

#include "game/ai/air.h"
#include "game/ai/alien.h"
#include "game/ai/guns.h"
#include "game/ai/human.h"

#include "game/object/objtype.h"

const char* Unit_PictureFolder(std::string_view type)
{
    // The comparison is by characters and over the whole name, so case matters and "AlienTank"
    // does not stop at the "AlienTank2" entry.
    for (const UnitPictures& p : kUnitPictures)
        if (type == p.type)
            return p.folder;
    // A caller cannot tell an unknown name from a listed kind whose folder is null, such as
    // "HumanShip"; both give null.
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
    Object_BindTypeProc("HumanGunTower", HumanGunTower_Proc);
    Object_BindTypeProc("HumanSAM", HumanSAM_Proc);
    // Both alien towers share this procedure and, in the picture table, one folder, so a change to
    // either reaches both kinds.
    Object_BindTypeProc("AlienGunTower", AlienTower_Proc);
    Object_BindTypeProc("AlienSAM", AlienTower_Proc);
    Object_BindTypeProc("HumanRocket", HumanRocket_Proc);
    Object_BindTypeProc("HumanBunker", HumanBunker_Proc);
    Object_BindTypeProc("AlienSentrySoft", AlienSentrySoft_Proc);
    Object_BindTypeProc("AlienSentryArd", AlienSentryArd_Proc);
    Object_BindTypeProc("AlienSentryRArd", AlienSentryRArd_Proc);
    Object_BindTypeProc("AlienLaserMan", AlienLaserMan_Proc);
    Object_BindTypeProc("AlienSulphurMan", AlienSulphurMan_Proc);
    Object_BindTypeProc("AlienTank", AlienTank_Proc);
    Object_BindTypeProc("AlienTank2", AlienTank2_Proc);
    Object_BindTypeProc("AlienGlidder", AlienGlidder_Proc);
    Object_BindTypeProc("AlienMineLayer", AlienMineLayer_Proc);
    Object_BindTypeProc("AlienBlob", AlienBlob_Proc);
    Object_BindTypeProc("SiliconCarrier", SiliconCarrier_Proc);
    Object_BindTypeProc("T_Object", T_Object_Proc);
    Object_BindTypeProc("RockObject", RockObject_Proc);
    Object_BindTypeProc("TreeObject", TreeObject_Proc);
}
