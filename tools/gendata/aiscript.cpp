#include "tools/gendata/aiscript.h"

namespace gendata {

// Each statement stands alone: conditions run strictly left to right, so every one is
// one comparison. Producers pace the orders (a busy building refuses the next one), and
// the placement built-ins try one random spot near the base per tick.
std::string ComputerScriptText(bool human)
{
    if (human)
        return "# The human computer: a barracks and a factory by its power plant, an army of\n"
               "# troopers and tanks, then everything idle hunts.\n"
               "1 SetGroupAll ;\n"
               "GetHBarrack < 1 CrteHBarrack ;\n"
               "GetHFactory < 1 CrteHFactory ;\n"
               "GetHTrooper < 12 CrteHTrooper ;\n"
               "GetHBazooka < 4 CrteHBazooka ;\n"
               "GetHTank < 4 CrteHTank ;\n"
               "GetCompUnts > 8 IdleMenToHunt ;\n"
               "GetCompUnts > 8 IdleTanksToHunt ;\n"
               "GetCompUnts > 8 IdleToRampage ;\n";
    return "# The alien computer: a generator by its power plant, laser men from it, then\n"
           "# the idle ones hunt; weak ones go home to be serviced.\n"
           "1 SetGroupAll ;\n"
           "GetAGen < 1 CrteAGen ;\n"
           "GetALsrMan < 14 CrteALsrMan ;\n"
           "GetCompUnts > 6 IdleLsrManHunt ;\n"
           "GetCompUnts > 6 IdleLsrManHunt ;\n"
           "GetCompUnts > 10 IdleToRampage ;\n"
           "1 ReGuvALsrMan ;\n";
}

}  // namespace gendata
