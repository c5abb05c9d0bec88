/*
 * Maps the reason a machine is out of a network game to a pair of string literals, which stay
 * valid for the whole run.
 */
#include "game/shared/netlost.h"

NetLostTexts NetLost_Texts(platform::net::Reason why)
{
    using platform::net::Reason;
    switch (why) {
    case Reason::Silent:
        return {"PUT OUT: SILENT TOO LONG", "this machine was put out: silent too long"};
    case Reason::Pace:
        return {"PUT OUT: HELD THE GAME UP", "this machine was put out: it held the game up"};
    case Reason::Budget:
        return {"PUT OUT: SENT TOO MUCH", "this machine was put out: it sent too much"};
    case Reason::Refused:
        return {"PUT OUT: MESSAGE REFUSED", "this machine was put out: a word out of place"};
    case Reason::None:
    case Reason::Lost:
        break;
    }
    // Reached by None, by Lost and by a value that no case names.
    return {"CONNECTION LOST", "the connection to the game was lost"};
}
