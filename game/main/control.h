#pragma once
// The local player's command input of the frame, run inside the frame's step of play.

void Control_FrameInput();
