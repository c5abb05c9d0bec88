#pragma once
// What a machine that is out of a network game tells its player, by why it is out: the
// debriefing's heading, and the words of the lobby and of the route's end.

#include "platform/net/session.h"

struct NetLostTexts {
    const char* heading;   // capitals, in place of the mission's verdict
    const char* line;      // the lobby's failure and the route's end
};

// Reason::None (out, nobody said why) reads as a lost connection.
NetLostTexts NetLost_Texts(platform::net::Reason why);
