/*
 * Defines the one shared record; it starts with zero units, extents 32.
 */
#include "game/shared/groupcentre.h"

GroupCentreRecord GroupCentre;
