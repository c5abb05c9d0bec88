#pragma once
// The computer player's scripts of the generated missions, in the script assembler's
// text form.

#include <string>

namespace gendata {

// The script of a computer player of the human side (human true) or of the alien side;
// a campaign mission's loses the player only once it cannot field a fighting unit.
std::string ComputerScriptText(bool human, bool campaign = false);

}  // namespace gendata
