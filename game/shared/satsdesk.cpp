/*
 * Defines the one satellite desktop state, which starts with no located point (-1, -1).
 */
#include "game/shared/satsdesk.h"

SatsDeskState SatsDesk;
