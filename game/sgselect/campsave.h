#pragma once
// The campaign save: every table the campaign carries between missions, dumped in a
// fixed order into "%s\shgame%02d.gme" (human) or "%s\sagame%02d.gme" (alien) of the
// work folder, slots 1..6.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int32_t kCampaignSaveSlots = 6;
constexpr int32_t kCampaignSaveTextMax = 39;   // characters a stored text keeps

// The file of the side (2 alien, else human) and slot in the work folder.
std::string CampaignSave_Path(int32_t side, int32_t slot);

// The current campaign tables as the file's bytes.
std::vector<uint8_t> CampaignSave_Encode();
// Replaces the campaign tables from the file's bytes. Every count and index is checked
// first: on a short or malformed file, or one saved by the other side than side (1 or
// 2; 0 takes either), nothing changes and the reason is returned (empty on success).
// A file written before the attack order was kept gets one derived from its areas.
std::string CampaignSave_Decode(std::span<const uint8_t> bytes, uint32_t side = 0);

// The reason the file's bytes would be refused by a load (empty when they would not);
// nothing changes.
std::string CampaignSave_Check(std::span<const uint8_t> bytes, uint32_t side = 0);
// The same for the file of the side and slot, read whole: empty when it would load,
// else why, with the slot and the file named.
std::string CampaignSave_SlotProblem(int32_t side, int32_t slot);

// Writes the campaign into the slot 1..6 of the current side, whole or not at all: the
// previous save stays until the new one is complete. 0 (errno set) when the file cannot
// be written; the campaign goes on either way.
int32_t SaveGame_WriteCampaign(int32_t slot);
// The desktops' save: the slot screen, then the file of the slot chosen (none after
// Escape); a file that cannot be written is told, with why, in a box that waits for a
// key. The current portal and font come back.
void SaveGame_SaveCampaign();
inline constexpr const char* kCampaignNotSaved = "THE CAMPAIGN WAS NOT SAVED";
// Reads the slot 1..6 of the current side into the campaign tables: empty on success,
// else the reason (missing, short or malformed file) with the slot and the file named,
// and nothing changed.
std::string SaveGame_ReadCampaign(int32_t slot);
// SaveGame_ReadCampaign, showing the reason in a box that waits for a key: 1 loaded, 0
// refused with nothing changed.
int32_t SaveGame_LoadCampaign(int32_t slot);
