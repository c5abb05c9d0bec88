#include "game/shared/startstate.h"

ShellStartResults ShellStart;
QuickStartRecord QuickStart;
ShellArgsRecord ShellArgs;
