/*
 * Holds the single stored command, which starts out as NO_COMMAND.
 */
#include "game/shared/customcommand.h"

CustomCommand LastCommand;
