#include "tools/gendata/aiscript.h"

namespace gendata {

// Each statement stands alone: conditions run strictly left to right, so every one is
// one comparison. Producers pace the orders (a busy building refuses the next one), and
// the placement built-ins try one random spot near the base per tick. The last two
// lines end the mission: the player wins when the computer has no fighting units left,
// and loses when the player has none. Left to right, "money > N or units < 1" is
// false only once both have run out.
// GameTime counts frames: 16800 are four minutes at 70 frames a second, the time the
// single mission's computer waits before it hunts, so a newcomer can build.
std::string ComputerScriptText(bool human, bool campaign)
{
    // A campaign mission is a short fight: the computer keeps what its area's object list
    // gives it and builds nothing, and the player starts with a power plant and money.
    // The player loses only once it cannot field a fighting unit any more. An alien
    // player breeds them in a generator with the silicon its research screen set aside:
    // it loses with no fighting unit, no generator standing or being built, and not the
    // price of a generator and a laser man (850) left. A human player trains them in a
    // barracks or a factory: it loses with no fighting unit, no barracks or factory
    // standing or being built, and not the price of a barracks and a trooper (500) left.
    // (The computer is of the other side: every generator, barracks and factory counted
    // is the player's.)
    if (campaign && human)
        return "# An alien campaign mission's computer: it stands with what it has.\n"
               "GetCompUsefull < 1 GameWin ;\n"
               "GetUserResource > 849 or GetUserUsefull or GetAGen < 1 GameOver ;\n";
    if (campaign)
        return "# A human campaign mission's computer: it stands with what it has.\n"
               "GetCompUsefull < 1 GameWin ;\n"
               "GetUserResource > 499 or GetUserUsefull or GetHBarrack or GetHFactory < 1 GameOver ;\n";
    const std::string loss = "GetUserUsefull < 1 GameOver ;\n";
    if (human)
        return std::string("# The human computer: a barracks and a factory by its power plant, an army of\n"
               "# troopers and tanks; once it has a few and four minutes have gone, the guards\n"
               "# and the idle ones hunt.\n"
               "1 SetGroupAll ;\n"
               "GetHBarrack < 1 CrteHBarrack ;\n"
               "GetHFactory < 1 CrteHFactory ;\n"
               "GetHTrooper < 10 CrteHTrooper ;\n"
               "GetHTank < 3 CrteHTank ;\n"
               "GameTime < 16800 jump home ;\n"
               "GetCompUnts > 6 GurdToRampage ;\n"
               "GetCompUnts > 6 IdleMenToHunt ;\n"
               "GetCompUnts > 6 IdleTanksToHunt ;\n"
               "home:\n"
               "GetCompUsefull < 1 GameWin ;\n") +
               loss;
    return std::string("# The alien computer: a generator by its power plant, laser men from it; once it\n"
           "# has ten and four minutes have gone (time for a newcomer to build), the guards and\n"
           "# the idle ones hunt; weak ones go home to be serviced.\n"
           "1 SetGroupAll ;\n"
           "GetAGen < 1 CrteAGen ;\n"
           "GetALsrMan < 10 CrteALsrMan ;\n"
           "GameTime < 16800 jump home ;\n"
           "GetCompUnts > 9 GurdToRampage ;\n"
           "GetCompUnts > 9 IdleLsrManHunt ;\n"
           "home:\n"
           "1 ReGuvALsrMan ;\n"
           "GetCompUsefull < 1 GameWin ;\n") +
           loss;
}

}  // namespace gendata
