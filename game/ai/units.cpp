#include "game/ai/units.h"

#include "game/ai/alien.h"
#include "game/ai/guns.h"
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
#include "game/ai/alien.h"
#include "game/ai/guns.h"
#include "game/ai/human.h"

}
