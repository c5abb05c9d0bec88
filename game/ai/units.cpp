#include "game/ai/units.h"

#include "game/ai/alien.h"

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
