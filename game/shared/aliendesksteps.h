#pragma once
// The desk's small steps that the alien research screen, below the desk, shares with it:
// fatal missing files, pictures, samples, the frame pace and the campaign clock.

#include <cstdint>
#include <string>

// Ends the program with the screens' missing-file message naming the file.
[[noreturn]] void AlienDesk_Missing(const std::string& name);
// Loads a picture into a portal; fatal naming it when it cannot be read.
void AlienDesk_LoadPicture(const char* name, int32_t portal);
// Plays a loaded sample while sound is on; its voice or -1.
int32_t AlienDesk_Play(int32_t sample, bool loop);
// Waits for the next frame of a screen loop; a close request unwinds the game thread.
void AlienDesk_Pace();
// The clock goes on from where it stood when the pause began.
void AlienDesk_ClockResume();
// The campaign date and time at the places of a screen's clock (year's x and y).
void AlienDesk_PrintClock(int32_t yearX, int32_t monthX, int32_t dayX, int32_t hoursX, int32_t minutesX,
                          int32_t secondsX);
