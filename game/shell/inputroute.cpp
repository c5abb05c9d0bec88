/*
 * Turns a text route into RouteCommand records and plays them as keyboard and mouse events.
 * InputRoute_Read checks each line's words and ranges before storing it, so InputRoute_Step can
 * use the fields without checks. InputRoute_Step holds no state: it works out what to do from the
 * command and its frame number, which the caller must count up from 0 one by one. The fields a, b
 * and c change meaning with the verb: scan code and frame count for keys, position and button for
 * the mouse, number and tap key for waits.
 */
#include "game/shell/inputroute.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"

namespace {

struct RouteKeyName {
    const char* name;
    int32_t code;
};
// Searched before a word is tried as a number, so "1" is the digit key with code 0x02, while
// "0x01" is a plain scan code. Codes with the top bit set are extended keys.
constexpr RouteKeyName kRouteKeyNames[] = {
    {"esc", 0x01},    {"return", 0x1C}, {"space", 0x39}, {"tab", 0x0F},   {"y", 0x15},      {"n", 0x31},
    {"m", 0x32},      {"f1", 0x3B},     {"f2", 0x3C},    {"f3", 0x3D},    {"f4", 0x3E},     {"lshift", 0x2A},
    {"up", 0xC8},     {"down", 0xD0},   {"left", 0xCB},  {"right", 0xCD}, {"1", 0x02},      {"2", 0x03},
    {"3", 0x04},      {"a", 0x1E},      {"s", 0x1F},     {"l", 0x26},     {"q", 0x10},      {"x", 0x2D},
    {"alt", 0x38},    {"ctrl", 0x1D},   {"4", 0x05},     {"5", 0x06},     {"b", 0x30},      {"i", 0x17},
    {"c", 0x2E},      {"v", 0x2F},      {"p", 0x19},     {"g", 0x22},     {"del", 0xD3},
};

// The scan codes of the letters a to z.
constexpr uint8_t kRouteLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                       0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

bool ParseKey(const std::string& word, int32_t& code)
{
    for (const RouteKeyName& k : kRouteKeyNames)
        if (word == k.name) {
            code = k.code;
            return true;
        }
    char* end = nullptr;
    // Base 0 reads 0x as hexadecimal and a leading 0 as octal, so "0x1C" and "28" give the same
    // code. Only 1 to 255 pass, as 0 stands for no key.
    const long v = std::strtol(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0' || v <= 0 || v > 0xFF)
        return false;
    code = static_cast<int32_t>(v);
    return true;
}

// The scan code of a letter or digit; 0 for anything else.
uint8_t CharCode(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return kRouteLetters[ch - 'a'];
    // The codes of 1 to 9 run on from 0x02 to 0x0A, and 0 follows 9: '5' gives 0x06.
    if (ch >= '1' && ch <= '9')
        return static_cast<uint8_t>(0x02 + (ch - '1'));
    return ch == '0' ? 0x0B : 0;
}

// Sends the bytes a keyboard would: an extended key has an 0xE0 prefix, and a release sets the top
// bit. The up arrow, 0xC8, goes out as E0 48 when pressed and E0 C8 when released.
void KeyEvent(int32_t code, bool down)
{
    if (code >= 0x80)
        Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(static_cast<uint8_t>((code & 0x7F) | (down ? 0 : 0x80)));
}

// The optional key tapped while a wait lasts (0 none).
bool ReadTapKey(std::istringstream& words, int32_t& code)
{
    std::string w;
    // A missing word is no error and leaves code as it was, which is 0 in a fresh command.
    if (!(words >> w))
        return true;
    return ParseKey(w, code);
}

// The ranges of a route's numbers: a pointer position as a window message carries it,
// and frame counts that the step counter can count one past.
constexpr int64_t kLeastPosition = -32768;
constexpr int64_t kMostPosition = 32767;
constexpr int64_t kMostFrames = INT32_MAX - 1;

// Whether the word is a whole number in decimal, in range or not.
bool IsNumber(const std::string& w, long long& v)
{
    if (w.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno only when it fails, so an old value must be cleared to make the range
    // test below valid.
    errno = 0;
    v = std::strtoll(w.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    // An overflowing word still counts as a number, at the end of the range, so ReadNumber reports
    // it as out of range and not as a word that is no number.
    if (errno == ERANGE)
        v = w[0] == '-' ? LLONG_MIN : LLONG_MAX;
    return true;
}

// A number of the range as the next word; else says why not.
bool ReadNumber(std::istringstream& words, int64_t least, int64_t most, int32_t& out, std::string& why)
{
    std::string w;
    long long v = 0;
    if (!(words >> w)) {
        why = "a number is missing";
        return false;
    }
    if (!IsNumber(w, v)) {
        why = "'" + w + "' is not a whole number";
        return false;
    }
    if (v < least || v > most) {
        why = w + " is out of range (" + std::to_string(least) + " to " + std::to_string(most) + ")";
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

// Stops at the first line it cannot read and returns false, with the commands before it already
// added to route. Existing entries in route are kept, since lines are only appended.
bool InputRoute_Read(const char* path, std::vector<RouteCommand>& route, const RouteVerbReader& extra)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read the input route %s\n", path);
        return false;
    }
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // Cut before the words are split, so a # also ends a line in the middle of a word, and no
        // name or path can hold one.
        if (const size_t hash = text.find('#'); hash != std::string::npos)
            text.resize(hash);
        std::istringstream words(text);
        RouteCommand c;
        c.line = line;
        if (!(words >> c.verb))
            continue;
        bool ok = true;
        std::string why;   // what is wrong with the line, when known
        std::string w;
        if (c.verb == "key" || c.verb == "hold" || c.verb == "down" || c.verb == "up") {
            ok = static_cast<bool>(words >> w) && ParseKey(w, c.a);
            // A plain key is a hold of two frames; hold puts its own count here.
            c.b = 2;
            if (ok && c.verb == "hold")
                ok = ReadNumber(words, 1, kMostFrames, c.b, why);
        } else if (c.verb == "type") {
            ok = static_cast<bool>(words >> c.name);
            // One character without a scan code refuses the whole line, capital letters included.
            for (char ch : c.name)
                ok = ok && CharCode(ch) != 0;
        } else if (c.verb == "move") {
            ok = ReadNumber(words, kLeastPosition, kMostPosition, c.a, why) &&
                 ReadNumber(words, kLeastPosition, kMostPosition, c.b, why);
        } else if (c.verb == "click" || c.verb == "press") {
            ok = ReadNumber(words, kLeastPosition, kMostPosition, c.a, why) &&
                 ReadNumber(words, kLeastPosition, kMostPosition, c.b, why);
            // c is 0 for the left button and 1 for the right; -1 marks another word, which is then
            // refused.
            if (ok && words >> w)
                c.c = w == "right" ? 1 : -1;
            ok = ok && c.c >= 0;
        } else if (c.verb == "release") {
            if (words >> w)
                c.c = w == "right" ? 1 : -1;
            ok = c.c >= 0;
        } else if (c.verb == "wait") {
            ok = ReadNumber(words, 0, kMostFrames, c.a, why);
        } else if (c.verb == "until-file") {
            ok = static_cast<bool>(words >> c.name) && ReadTapKey(words, c.c);
        } else if (c.verb == "until") {
            ok = static_cast<bool>(words >> c.name);
            if (ok && words >> w) {
                // The number, else the key (a name alone, then the key), else the word.
                long long v = 0;
                // Decimal numbers are tried first, so "until x 1" waits with number 1 and does not
                // tap the 1 key. "0x1C" is not decimal and becomes a tap key, while a word that
                // names no key is the condition's word and may have a key after it.
                if (IsNumber(w, v)) {
                    std::istringstream number(w);
                    ok = ReadNumber(number, 0, INT32_MAX, c.a, why) && ReadTapKey(words, c.c);
                } else if (!ParseKey(w, c.c)) {
                    c.word = w;
                    ok = ReadTapKey(words, c.c);
                }
            }
        } else {
            // Without a reader, or when it returns false, the verb is refused like a misspelt one.
            ok = extra && extra(c, words);
        }
        // Words the command does not take are a mistake in the route, not a comment.
        if (ok && words >> w) {
            ok = false;
            why = "'" + w + "' follows the command's last word";
        }
        if (!ok) {
            std::fprintf(stderr, "%s:%d: cannot read '%s'%s%s\n", path, line, text.c_str(), why.empty() ? "" : ": ",
                         why.c_str());
            return false;
        }
        route.push_back(c);
    }
    return true;
}

// Events fire when f equals an exact frame, so a skipped frame loses a press or release, and a
// repeated one sends it twice.
bool InputRoute_Step(const RouteCommand& c, int32_t f, bool& done, const RouteCondition& condition)
{
    done = false;
    if (c.verb == "key" || c.verb == "hold") {
        if (f == 0)
            KeyEvent(c.a, true);
        if (f == c.b)
            KeyEvent(c.a, false);
        // One frame passes after the release before the next command: with b at 2 the key goes
        // down at frame 0 and up at 2, and the command is done at 3. The limit on frame counts
        // keeps b + 1 from overflowing.
        done = f >= c.b + 1;
    } else if (c.verb == "down" || c.verb == "up") {
        KeyEvent(c.a, c.verb == "down");
        done = true;
    } else if (c.verb == "type") {
        // Into the key buffer all at once: the screen reading them takes them in turn.
        for (char ch : c.name) {
            KeyEvent(CharCode(ch), true);
            KeyEvent(CharCode(ch), false);
        }
        done = true;
    } else if (c.verb == "move") {
        Mouse_StoreMove(c.a, c.b);
        done = true;
    } else if (c.verb == "click") {
        if (f == 0)
            Mouse_StoreMove(c.a, c.b);
        // The pointer moves a frame earlier, so a frame is presented with it in place before the
        // button goes down.
        if (f == 1)
            c.c ? Win_RightDown(0) : Win_LeftDown(0);
        // Held over several presentations: a screen that presents a few rectangles a
        // frame must see it down in one of its frames.
        if (f == 9)
            c.c ? Win_RightUp() : Win_LeftUp();
        done = f >= 10;
    } else if (c.verb == "press") {
        if (f == 0)
            Mouse_StoreMove(c.a, c.b);
        if (f == 1)
            c.c ? Win_RightDown(0) : Win_LeftDown(0);
        // The button stays down past the end of the command until a release or a click lets it go.
        done = f >= 2;
    } else if (c.verb == "release") {
        c.c ? Win_RightUp() : Win_LeftUp();
        done = true;
    } else if (c.verb == "wait") {
        done = f >= c.a;
    } else if (c.verb == "until-file" || c.verb == "until") {
        std::error_code error;
        // With the error code passed in, a path that cannot be looked up counts as not there and
        // throws nothing. An until without a condition function stays unfinished.
        done = c.verb == "until-file" ? std::filesystem::exists(c.name, error)
                                      : condition && condition(c.name, c.word, c.a);
        // The first tap falls on frame 10 and the next on 40 and 70, so a wait met earlier presses
        // no key.
        if (!done && c.c != 0 && f % 30 == 10)
            KeyEvent(c.c, true);
        if (c.c != 0 && f % 30 == (done ? 11 : 12))
            KeyEvent(c.c, false);
    } else {
        return false;
    }
    return true;
}

// These finish at frame 0. Down, up and release do so too but are not listed, so they count as
// taking a frame.
bool InputRoute_Instant(const RouteCommand& c)
{
    return c.verb == "move" || c.verb == "type" || (c.verb == "wait" && c.a == 0);
}
