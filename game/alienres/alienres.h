#pragma once
// The alien campaign's research subjects (alienres.txt), the research state that decides
// what the alien side has earned, the work folder's ability cost file written from it,
// and the computer side's counterparts of the player's objects (humanai.txt and
// alienai.txt).

#include <array>
#include <cstdint>

#include "game/shared/alienresearch.h"

constexpr int32_t kCounterpartEntries = 256;

// Pairs (player's object << 8 | computer's counterpart), CampaignObjectNames indexes.
extern std::array<uint16_t, kCounterpartEntries> Counterparts;
extern int32_t CounterpartCount;

// extras.txt, then alienres.txt; then the two glider upgrades are locked.
void Alien_InfoRead();
// The work folder's aa_costs.txt from the master one, with what is not researched
// switched off. Fatal when a file cannot be opened or aa_costs.txt is not written
// whole. The level is not used.
void Campaign_WriteAlienCosts(int32_t level);

// CampaignAvail 0..59 becomes exactly the alien objects that a researched morph or
// terraform yields.
void Campaign_OwnedAlienObjects();
// CampaignAvail 0..59 becomes exactly the local side's objects that a manufacture item
// makes.
void Campaign_OwnedHumanObjects();
// Alien player: the owned alien objects, then humanai.txt into Counterparts.
void Campaign_ReadHumanAI();
// Human counterparts of the owned alien objects (and the glider upgrades) available.
void Campaign_ApplyHumanAI();
// Human player: the owned human objects, then alienai.txt into Counterparts.
void Campaign_ReadAlienAI();
// Alien counterparts of the owned human objects available.
void Campaign_ApplyAlienAI();

// Fills the slot through which the campaign clock runs its day of research.
void AlienRes_ProvideCalls();
