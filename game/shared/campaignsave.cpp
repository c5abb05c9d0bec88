/*
 * Defines the save hook, null until the front end fills it.
 */
#include "game/shared/campaignsave.h"

CampaignSaveCalls CampaignSave;
