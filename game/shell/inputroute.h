#pragma once
// Scripted input for a program without a player: a route of keys, pointer moves and
// waits, a command a line ('#' starts a comment), given to the game between its frames.
//   key NAME|CODE      press and release a key (a scan code; 0x80 and up are extended)
//   hold NAME|CODE N   hold a key down for N frames
//   down NAME|CODE     press a key and keep it down (for keys held together)
//   up NAME|CODE       release it
//   type TEXT          type letters and digits, one after the other
//   move X Y           put the pointer at (X, Y)
//   click X Y [right]  move there, press a button and release it 8 presentations later
//   press X Y [right]  move there and press a button, keeping it down (menus open on a hold)
//   release [right]    let the button go
//   wait N             let N frames pass
//   until-file PATH [KEY]
//                      wait until the file exists (another program says when); with KEY,
//                      tap that key every 30 frames meanwhile
//   until NAME [WORD|N] [KEY]
//                      wait for a condition the program names (with its word, one that
//                      names no key, or its number N), tapping KEY as above
// A number out of its range (a pointer position from -32768 to 32767, frames up to
// 2147483646, a condition's number from 0 to 2147483647) and words after a command's last
// are refused with the line named. A program may read verbs of its own (the screen tour's
// pictures). A frame is one
// presentation of the screen, so a route runs the same in every build; but a screen that
// keeps time (the logo, a side's animation) is presented more or fewer times with the
// machine's load, so a route waits for a condition to be sure of a screen past one.

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct RouteCommand {
    std::string verb, name;
    std::string word;   // until: the condition's word ("until screen menu": menu)
    int32_t a = 0, b = 0, c = 0;
    int line = 0;
};

// Reads the route; `extra` reads a verb of the program's own (false: not one). Says on
// standard error what it cannot read, and then returns false.
using RouteVerbReader = std::function<bool(RouteCommand&, std::istringstream&)>;
bool InputRoute_Read(const char* path, std::vector<RouteCommand>& route, const RouteVerbReader& extra = nullptr);

// A condition `until` waits for: the program's answer for the name, word and number.
using RouteCondition = std::function<bool(const std::string& name, const std::string& word, int32_t n)>;

// Runs frame `f` (from 0) of a shared command: sets `done` when it has finished. False
// for a verb that is the program's own.
bool InputRoute_Step(const RouteCommand& c, int32_t f, bool& done, const RouteCondition& condition = nullptr);
// A command that finishes without taking a frame, so the next starts on the same one.
bool InputRoute_Instant(const RouteCommand& c);
