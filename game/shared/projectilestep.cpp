/*
 * Defines the projectile calls' slot; each pointer is checked separately when its call is made.
 */
#include "game/shared/projectilestep.h"

ProjectileStepCalls ProjectileStep;
