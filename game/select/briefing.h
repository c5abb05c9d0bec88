#pragma once
// The briefing before an arcade mission: the mission's cut-scene, the side's briefing
// animation with its spoken briefing, then the briefing page with the mission's text,
// left on the screen while the mission is staged.

#include <array>
#include <cstdint>

constexpr int32_t kMissionTextLines = 28;
constexpr int32_t kMissionTextWidth = 60;   // bytes of a line with its line end and NUL
struct MissionTextRecord {
    std::array<std::array<char, kMissionTextWidth>, kMissionTextLines> lines{};
    uint8_t count = 0;
};
extern MissionTextRecord MissionText;

// The mission text file of a language (0 English .. 4 Italian).
const char* Briefing_TextFile(int32_t language);
// Fills MissionText with mission n's text of the local side from the language's file.
// Fatal when the file is missing.
void Briefing_ReadMissionText(int32_t mission);
// Runs the briefing screen for mission n; MenuResult is 0 afterwards.
void Front_Briefing(int32_t mission);
