/*
 * Defines the slot of the research day, null until filled.
 */
#include "game/shared/researchday.h"

ResearchDayCalls ResearchDay;
