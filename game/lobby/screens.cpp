// The lobby's screens: the name, the addresses games are looked for at, the sessions
// found there, and the waiting room. Each is a loop of its own over a 640 by 480 screen
// portal, redrawn every frame from the background portal: list windows, texts, sprite
// buttons lit under the pointer and the pointer's six frames. The lines printed to
// standard output let a terminal (or a script driving a headless run) follow it.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/error/error.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/network/network.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/game.h"
#include "game/shared/netlost.h"
#include "game/lobby/lobby.h"
#include "game/qjnet/qjnet.h"
#include "platform/net/wire.h"
#include "platform/platform.h"
#include "platform/stop.h"

namespace {

namespace net = platform::net;

constexpr const char* kLobbyModule = "..\\lobby\\lobby";

enum LobbyText : int32_t {
    kTextName, kTextWaitStart, kTextReady, kTextSelect, kTextJoining, kTextGame, kTextGone, kTextCreate,
    kTextPleaseWait, kTextTooMany, kTextWaitPlayers, kTextNeedSides, kTextLevel, kTextSpace, kTextNotAvailable,
    kLobbyTexts
};
using LobbyTextTable = std::array<const char*, kLobbyTexts>;
constexpr std::array<LobbyTextTable, 5> kTexts = {{
    {"name:", "waiting for 'start' from server", "the game is ready to start",
     "select a game from a list or create a new game", "attempting to join", "game",
     "doesn't exist anymore (SPACE TO CONTINUE)", "create game: ", "please wait...", "too many games on the network!!",
     "waiting for other players", "need at least one alien or human player (SPACE TO CONTINUE)", "input level:",
     "(press space to look for games)", "option not available (press space)"},
    {"nom:", "attente du 'start' du serveur", "la partie peut commencer",
     "choisissez une partie de la liste ou creez-en une", "connexion a", "la partie",
     "n'existe plus (ESPACE POUR CONTINUER)", "creer une partie: ", "patientez...", "trop de parties sur le reseau!!",
     "attente des autres joueurs", "il faut au moins un joueur alien ou humain (ESPACE POUR CONTINUER)",
     "input level:", "(press space to look for games)", "option not available (press space)"},
    {"name:", "warte auf 'start' vom server", "das spiel kann beginnen",
     "spiel aus der liste waehlen oder neues spiel erstellen", "verbinde mit", "spiel",
     "gibt es nicht mehr (LEERTASTE)", "spiel erstellen: ", "bitte warten...", "zu viele spiele im netz!!",
     "warte auf andere spieler", "mindestens ein alien- oder menschenspieler noetig (LEERTASTE)", "level eingeben:",
     "(press space to look for games)", "option not available (press space)"},
    {"nombre:", "esperando 'start' del servidor", "la partida puede empezar",
     "elige una partida de la lista o crea una nueva", "uniendose a", "la partida",
     "ya no existe (ESPACIO PARA SEGUIR)", "crear partida: ", "espera...", "demasiadas partidas en la red!!",
     "esperando a otros jugadores", "hace falta un jugador alien o humano (ESPACIO PARA SEGUIR)", "nivel:",
     "(press space to look for games)", "option not available (press space)"},
    {"nome:", "in attesa di 'start' dal server", "la partita puo iniziare",
     "scegli una partita dalla lista o creane una nuova", "collegamento a", "la partita",
     "non esiste piu (SPAZIO PER CONTINUARE)", "crea partita: ", "attendere...", "troppe partite in rete!!",
     "in attesa di altri giocatori", "serve almeno un giocatore alieno o umano (SPAZIO PER CONTINUARE)",
     "livello:", "(press space to look for games)", "option not available (press space)"},
}};

// What the TCP lobby says beyond the texts table: the address screen that stands where
// a provider is chosen, and the failures a player can meet. One table for every language.
constexpr const char* kAddressTitle = "TCP/IP: games are looked for at these addresses";
constexpr const char* kAddressHelp = "(A adds an address, RETURN or a click goes on)";
constexpr const char* kAddressNone = "none yet: create a game, or A to add one";
constexpr const char* kAddressPrompt = "address:";
constexpr const char* kNoAnswer = "no answer from";
constexpr const char* kOtherVersionAt = "another version of the game at";
constexpr const char* kOtherVersion = "is another version of the game (SPACE TO CONTINUE)";
constexpr const char* kNeedName = "a name is needed (SPACE TO CONTINUE)";
// What the sender's own chat window says of a line past its bound (Lobby_ChatFits), in
// each language of the texts table.
constexpr std::array<const char*, 5> kChatHeldBack = {
    "(your line was not sent: too many at once)",
    "(votre ligne n'est pas partie: trop a la fois)",
    "(deine zeile ging nicht weg: zu viele auf einmal)",
    "(tu linea no se ha enviado: demasiadas a la vez)",
    "(la tua riga non e partita: troppe alla volta)",
};
constexpr const char* kChatNotEveryone = "(your line did not reach every player)";
constexpr const char* kChatNoOne = "(your line reached no one: join or create a game)";
constexpr const char* kNameHoldsChatMark = "a name cannot hold \" : \" (SPACE TO CONTINUE)";
constexpr const char* kNeedGameName = "the game needs a name (SPACE TO CONTINUE)";
constexpr const char* kCannotCreate = "Cannot create game (Press Space)";
constexpr const char* kCannotListen = "cannot listen at";
constexpr const char* kPortInUse = "(is its port in use?)";
constexpr const char* kFull = "is full (SPACE TO CONTINUE)";
constexpr const char* kStarted = "has already started (SPACE TO CONTINUE)";
constexpr const char* kNameTaken = "already has a player named";
constexpr const char* kNameRefused = "cannot show the name";
constexpr const char* kSpaceToGoOn = "(SPACE TO CONTINUE)";
constexpr const char* kCreatorLeft = "the game's creator has left (SPACE TO CONTINUE)";
constexpr const char* kEndedByCreator = "the game's creator ended it (SPACE TO CONTINUE)";
constexpr const char* kHostedAt = "the game is at";
constexpr const char* kLevelWord = "level";

constexpr int32_t kKeyBackspace = 0x0E;
constexpr int32_t kGameNameLength = 9;
constexpr int32_t kChatLength = 49;
constexpr int32_t kAddressLength = 47;
constexpr int32_t kMaxSessions = 20;
// Messages the waiting room takes in one frame, and chat lines past their sender's bound
// it lets go unread besides. Let go no faster than the rest are taken, a flood comes no
// faster either (its sender's budget holds the rest back), and costs next to nothing.
constexpr int32_t kMessagesPerFrame = 16;
constexpr int32_t kDroppedPerFrame = 16;
constexpr uint32_t kAskMillis = 1000;
constexpr uint32_t kJoinMillis = 5000;
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;

// The pictures of a side and language: the two backgrounds and the nine sprites.
enum LobbyPicture : int32_t {
    kPicName, kPicOther, kPicChat, kPicExit, kPicExitLit, kPicStart, kPicStartLit, kPicPlate, kPicCreate,
    kPicCreateLit, kPicLevelBox, kLobbyPictures
};

std::array<std::string, kLobbyPictures> PictureNames(bool human, int32_t language)
{
    if (human) {
        if (language <= 0 || language > 4)
            return {"1.pcx", "3.pcx", "3smspr", "3ex1spr", "3ex2spr", "3st1spr", "3st2spr", "gap", "2bt1spr",
                    "2bt2spr", "border"};
        // German, then the others with their own letter in place of its g.
        const std::string c(1, "?fgsi"[language]);
        return {c + "1.pcx", c + "3.pcx", c + "2mspr", c + "3ex1spr", c + "3ex2spr", c + "3st1spr", c + "3st2spr",
                c + "gap", c + "bt1spr", c + "bt2spr", "border"};
    }
    static constexpr const char* kPicture[5] = {"netengl", "netfren", "netgerm", "netspan", "netital"};
    static constexpr const char* kSprite[5] = {"ane3", "anf3", "ang3", "ans3", "ani3"};
    const size_t l = language >= 0 && language < 5 ? static_cast<size_t>(language) : 0;
    const std::string p = kPicture[l], s = kSprite[l];
    return {p + "1.pcx", p + "3.pcx", s + "sm", s + "eo", s + "e", s + "so", s + "s", s + "gpa2", s + "ngo", s + "ng",
            "border"};
}

// A sprite button: drawn unlit, lit while the pointer is over it; a press on it,
// released on it, stands for its key.
struct LobbyButton {
    int32_t x, y;
    LobbyPicture picture, lit;
    int32_t key;
};
constexpr LobbyButton kCreateButton{162, 398, kPicCreate, kPicCreateLit, 'N'};
constexpr LobbyButton kStartButton{113, 406, kPicStart, kPicStartLit, 'G'};
constexpr LobbyButton kExitButton{334, 405, kPicExit, kPicExitLit, 'X'};
constexpr LobbyButton kChatButton{418, 375, kPicChat, kPicChat, 'S'};

struct LobbyScreenRecord {
    int32_t screen = -1;
    int32_t background = -1;
    int32_t font = -1;
    bool human = true;
    std::array<std::string, kLobbyPictures> pictures;
    std::array<int32_t, kLobbyPictures> sprites{};
    std::array<int32_t, 6> pointer{};
    int32_t pointerFrame = 0;
    std::string name;
    std::string gameName;     // the session being joined or the game just created
    std::string address;      // where the others join it
    int32_t level = 0;
    bool server = false;
    std::vector<net::SessionInfo> sessions;
    std::vector<std::string> silent;   // the addresses that did not answer the last ask
    std::vector<std::string> otherVersion;   // those a program of another version answered at
    std::unique_ptr<net::Provider> provider;
    int32_t x = 320, y = 240, buttons = 0, previous = 0;
    int32_t pressedKey = 0;   // the key of the button a press began on
    int32_t chatWindow = -1;
    LobbyChatBound ownChat;   // the lines this player sent
    std::string reported;     // the last player list printed
};
LobbyScreenRecord Lobby;

size_t LanguageIndex() { return Game.Language < 5 ? Game.Language : 0; }
const LobbyTextTable& Texts() { return kTexts[LanguageIndex()]; }
const char* Text(LobbyText t) { return Texts()[static_cast<size_t>(t)]; }

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...)
{
    char line[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Names and chat come from strangers: nothing of theirs reaches the terminal raw.
    std::printf("lobby: %s\n", Lobby_Printable(line).c_str());
    std::fflush(stdout);
}

[[noreturn]] void Fatal(const std::string& text)
{
    Error_Handler(text.c_str(), 1, ERROR_PLACE(kLobbyModule));
    std::exit(1);
}

// ---- input

// One frame's wait and input: the next key (-1 none) with the pointer read.
int32_t NextKey()
{
    platform::CheckGameStop();
    Keys_Idle();
    Lobby.previous = Lobby.buttons;
    Mouse_GetState(&Lobby.x, &Lobby.y, &Lobby.buttons);
    return Keys_Get();
}

int32_t Scan(int32_t key) { return key & 0xFF; }
int32_t Upper(int32_t key) { return std::toupper((key >> 8) & 0xFF); }
bool Pressed() { return (Lobby.buttons & 1) != 0 && (Lobby.previous & 1) == 0; }
bool Released() { return (Lobby.buttons & 1) == 0 && (Lobby.previous & 1) != 0; }

bool Over(const LobbyButton& b)
{
    const int32_t sprite = Lobby.sprites[static_cast<size_t>(b.picture)];
    return Lobby.x >= b.x && Lobby.x < b.x + Sprite_GetWidth(sprite) && Lobby.y >= b.y &&
           Lobby.y < b.y + Sprite_GetHeight(sprite);
}

// The key a button stands for when a press that began on it was let go on it this
// frame, else the key pressed (upper-cased), -1 none.
int32_t ButtonOrKey(int32_t key, std::initializer_list<const LobbyButton*> buttons)
{
    int32_t clicked = 0;
    for (const LobbyButton* b : buttons) {
        if (!Over(*b))
            continue;
        if (Pressed())
            Lobby.pressedKey = b->key;
        if (Released() && Lobby.pressedKey == b->key)
            clicked = b->key;
    }
    if (Released())
        Lobby.pressedKey = 0;
    if (clicked)
        return clicked;
    return key < 0 ? -1 : Upper(key);
}

// ---- drawing

void Begin()
{
    Portal_BlockCopy(Lobby.background, 0, 0, kScreenWidth, kScreenHeight, Lobby.screen, 0, 0, 1);
    Portal_Select(Lobby.screen);
    Text_SetFont(Lobby.font);
    Text_PrintMode = 2;
}

void Print(int32_t x, int32_t y, const std::string& text) { Text_Print(x, y, Lobby_Printable(text).c_str()); }

// Measured in the lobby's own font: before the first frame another font (or none) is current.
int32_t Width(const char* text)
{
    Text_SetFont(Lobby.font);
    return Text_StringWidth(text);
}

void DrawButton(const LobbyButton& b, bool active)
{
    const bool lit = active && Over(b);
    Sprite_Direct(b.x, b.y, Lobby.sprites[static_cast<size_t>(lit ? b.lit : b.picture)], 2);
}

// The windows, the pointer (the next of its six frames), and the screen shown.
void Show()
{
    GUI_DrawWindows();
    Lobby.pointerFrame = (Lobby.pointerFrame + 1) % 6;
    Sprite_Direct(Lobby.x, Lobby.y, Lobby.pointer[static_cast<size_t>(Lobby.pointerFrame)], 2);
    Portal_Display(Lobby.screen);
}

void LoadBackground(LobbyPicture which)
{
    const std::string name = "sats\\bitmaps\\net\\" + Lobby.pictures[static_cast<size_t>(which)];
    if (PCX_LoadPortal(name.c_str(), Lobby.background) != 0)
        Fatal("FAILED TO OPEN ( " + name + " ) FILE");
}

int32_t ListWindow(int32_t x, int32_t y, int32_t columns, int32_t rows, bool highlight)
{
    const int32_t w = GUI_CreateWindow(x, y, columns, rows, nullptr);
    if (w < 0)
        Fatal("The lobby has no room for its list windows");
    const uint16_t back = Lobby.human ? 0x0843 : 0x2004;
    GUI_SetWindowColours(w, back, highlight ? (Lobby.human ? 0x2A6B : 0x580D) : back);
    return w;
}

void FillWindow(int32_t window, const std::vector<std::string>& lines)
{
    GUI_ClearWindow(window);
    for (const std::string& line : lines)
        GUI_AddListItem(window, Lobby_Printable(line).c_str());
}

void ListChat()
{
    if (Lobby.chatWindow >= 0)
        FillWindow(Lobby.chatWindow, Lobby_ChatLines());
}

// A word of this machine's own in the chat window. It holds no " : ", so that it cannot
// pass for a player's line.
void ChatNotice(const char* notice)
{
    Lobby_ChatAdd(notice);
    ListChat();
    Report("%s", notice);
}

uint64_t NowMicros() { return platform::Get().GetClock().NowMicros(); }

// ---- typed lines and waits

// One key into a line being typed: 1 Return, -1 Esc, 0 go on.
int32_t EditLine(std::string& line, size_t most, int32_t key, bool digits)
{
    if (key < 0)
        return 0;
    const int32_t scan = Scan(key);
    if (scan == KEY_ESC)
        return -1;
    if (scan == KEY_RETURN || scan == (KEY_PADENTER & 0xFF))
        return 1;
    if (scan == kKeyBackspace) {
        if (!line.empty())
            line.pop_back();
        return 0;
    }
    const int32_t c = (key >> 8) & 0xFF;
    if (c >= 32 && c < 127 && line.size() < most && (!digits || (c >= '0' && c <= '9')))
        line.push_back(static_cast<char>(c));
    return 0;
}

// Reads a line at (x, y) over what `draw` puts on the screen; false on Esc.
template <typename Draw>
bool ReadLine(std::string& line, size_t most, int32_t x, int32_t y, bool digits, Draw draw)
{
    line.clear();
    Keys_FlushBuffer();
    for (;;) {
        const int32_t r = EditLine(line, most, NextKey(), digits);
        if (r != 0)
            return r == 1;
        Begin();
        draw();
        Print(x, y, line + "_");
        Show();
    }
}

// A failure, over what `draw` puts on the screen, until Space (or Esc).
template <typename Draw>
void WaitSpace(Draw draw)
{
    Keys_FlushBuffer();
    for (;;) {
        const int32_t key = NextKey();
        if (key >= 0 && (Scan(key) == KEY_SPACE || Scan(key) == KEY_ESC))
            break;
        Begin();
        draw();
        Show();
    }
    Keys_FlushBuffer();
}

net::PlayerName LocalName()
{
    return {Lobby.name, Game.Side == 1 ? "HUMAN" : "ALIEN"};
}

void CloseSession()
{
    if (LobbySession)
        LobbySession->Close();
    LobbySession.reset();
}

// "host:port" or "[v6host]:port" into the address to listen on and the port.
bool SplitListen(const std::string& text, std::string& host, uint16_t& port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size() || colon + 6 < text.size())
        return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    if (host.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int32_t value = std::stoi(digits);
    if (value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// ---- the name

// Why the name screen refuses a name, as the player is told.
std::string NameRefusal(const std::string& name)
{
    switch (Lobby_NameFault(name)) {
    case LobbyNameFault::Empty: return kNeedName;
    case LobbyNameFault::ChatMark: return kNameHoldsChatMark;
    default: return std::string(kNameRefused) + " " + name + " " + kSpaceToGoOn;
    }
}

// The player's name; false on Esc. It is taken only as a host takes a newcomer's, for
// the creator too, whose name no host checks; any other is refused with the reason and
// asked again.
bool NameScreen()
{
    LoadBackground(kPicName);
    const int32_t x = 205 + Width(Text(kTextName)) + 8;
    for (;;) {
        std::string name;
        if (!ReadLine(name, kLobbyNameLength, x, 265, false, [] { Print(205, 265, Text(kTextName)); }))
            return false;
        // Blanks typed at either end are not part of it.
        Lobby.name = Lobby_TrimRight(name);
        Lobby.name.erase(0, Lobby.name.find_first_not_of(' '));
        if (Lobby_NamePolicy().Shown(Lobby.name))
            return true;
        const std::string why = NameRefusal(Lobby.name);
        Report("%s", why.c_str());
        WaitSpace([&] {
            Print(205, 265, Text(kTextName));
            Print(205, 294, why);
        });
    }
}

// ---- the addresses, where a provider would be chosen

void DrawAddressTexts()
{
    Print(60, 260, kAddressTitle);
    Print(68, 276, kAddressHelp);
}

void ListAddresses(int32_t window)
{
    std::vector<std::string> lines = LobbyAddresses.ask;
    if (lines.empty())
        lines.push_back(kAddressNone);
    FillWindow(window, lines);
}

// The addresses games are looked for at, with a way to add one; false on Esc.
bool AddressScreen()
{
    const int32_t window = ListWindow(64, 300, 60, 5, true);
    ListAddresses(window);
    Keys_FlushBuffer();
    bool goOn = false;
    for (;;) {
        const int32_t key = NextKey();
        int32_t hit = -1;
        const int32_t accepted = GUI_WindowInput(&hit, Lobby.x, Lobby.y, Lobby.buttons & 1);
        if (key >= 0 && Scan(key) == KEY_ESC)
            break;
        if (accepted >= 0 || (key >= 0 && Scan(key) == KEY_RETURN)) {
            goOn = true;
            break;
        }
        if (key >= 0 && Upper(key) == 'A') {
            std::string address;
            if (ReadLine(address, kAddressLength, 60 + Width(kAddressPrompt) + 8, 288, false, [] {
                    DrawAddressTexts();
                    Print(60, 288, kAddressPrompt);
                }) &&
                !address.empty() &&
                std::find(LobbyAddresses.ask.begin(), LobbyAddresses.ask.end(), address) == LobbyAddresses.ask.end()) {
                LobbyAddresses.ask.push_back(address);
                Report("games are looked for at %s too", address.c_str());
            }
            ListAddresses(window);
            continue;
        }
        Begin();
        DrawAddressTexts();
        Show();
    }
    GUI_CloseWindow(window);
    Keys_FlushBuffer();
    return goOn;
}

// ---- the sessions

void Ask(int32_t window)
{
    Lobby.server = false;
    Lobby.sessions = Lobby.provider->Enumerate(LobbyAddresses.ask, kAskMillis);
    platform::CheckGameStop();
    Lobby.otherVersion.clear();
    for (const net::SessionInfo& s : Lobby.sessions)
        if (s.otherVersion)
            Lobby.otherVersion.push_back(s.address);
    std::erase_if(Lobby.sessions, [](const net::SessionInfo& s) { return s.otherVersion; });
    if (Lobby.sessions.size() > static_cast<size_t>(kMaxSessions))
        Lobby.sessions.resize(kMaxSessions);
    Lobby.silent.clear();
    for (const std::string& a : LobbyAddresses.ask)
        if (std::none_of(Lobby.sessions.begin(), Lobby.sessions.end(),
                         [&](const net::SessionInfo& s) { return s.address == a; }) &&
            std::find(Lobby.otherVersion.begin(), Lobby.otherVersion.end(), a) == Lobby.otherVersion.end())
            Lobby.silent.push_back(a);
    std::vector<std::string> lines;
    for (const net::SessionInfo& s : Lobby.sessions)
        lines.push_back(Lobby_SessionLine(s));
    FillWindow(window, lines);
    Report("%zu game(s) at %zu address(es)", Lobby.sessions.size(), LobbyAddresses.ask.size());
    for (size_t i = 0; i < Lobby.sessions.size(); ++i)
        Report("  %zu: %s at %s", i + 1, lines[i].c_str(), Lobby.sessions[i].address.c_str());
    for (const std::string& a : Lobby.silent)
        Report("no answer from %s", a.c_str());
    for (const std::string& a : Lobby.otherVersion)
        Report("%s %s", kOtherVersionAt, a.c_str());
}

// The session screen under what is drawn on it: its texts (unless a question or a
// failure takes their place), the line of addresses that did not answer, the button.
void DrawSessions(bool idle, bool texts = true)
{
    if (texts) {
        Print(60, 260, Text(kTextSelect));
        Print(68, 276, Text(kTextSpace));
    }
    if (texts && !(Lobby.silent.empty() && Lobby.otherVersion.empty())) {
        std::string line;
        for (const auto& [list, words] : {std::pair{&Lobby.silent, kNoAnswer}, std::pair{&Lobby.otherVersion, kOtherVersionAt}}) {
            if (list->empty())
                continue;
            line += (line.empty() ? "" : "; ") + std::string(words);
            for (const std::string& a : *list)
                line += " " + a;
        }
        Print(60, 292, line.substr(0, 66));
    }
    DrawButton(kCreateButton, idle);
}

// The chosen session joined: 1; a failed join says why and waits for Space: 0.
int32_t Join(const net::SessionInfo& info, int32_t window)
{
    Lobby.gameName = Lobby_TrimRight(Lobby_SessionLine(info).substr(0, kGameNameLength));
    Begin();
    DrawSessions(false, false);
    Print(60, 260, std::string(Text(kTextJoining)) + " " + Lobby.gameName + ".");
    Show();
    const net::Result r = Lobby.provider->Join(info.address, LocalName(), kJoinMillis, LobbySession);
    platform::CheckGameStop();
    if (r == net::Result::Ok) {
        Lobby.server = false;
        Lobby.level = 0;
        Lobby.address = info.address;
        Report("joined %s at %s", Lobby.gameName.c_str(), info.address.c_str());
        return 1;
    }
    LobbySession.reset();
    Lobby.server = false;
    Report("cannot join %s at %s: %s", Lobby.gameName.c_str(), info.address.c_str(), net::ResultName(r));
    // A name already in the room would stand for two players: another one is needed.
    const std::string why = r == net::Result::Full        ? kFull
                            : r == net::Result::Started   ? kStarted
                            : r == net::Result::NameTaken ? std::string(kNameTaken) + " " + Lobby.name + " " + kSpaceToGoOn
                            : r == net::Result::BadName   ? std::string(kNameRefused) + " " + Lobby_Printable(Lobby.name) + " " +
                                                              kSpaceToGoOn
                            : r == net::Result::OtherVersion ? kOtherVersion
                                                          : Text(kTextGone);
    const std::string line = std::string(Text(kTextGame)) + " " + Lobby.gameName + " " + why;
    Report("%s", line.c_str());
    WaitSpace([&] {
        DrawSessions(false, false);
        Print(60, 260, std::string(Text(kTextJoining)) + " " + Lobby.gameName + ".");
        Print(60, 272, line);
    });
    Ask(window);
    return 0;
}

// The level box: 1..26, or -1 on Esc. Anything else is asked again.
int32_t InputLevel(const std::string& name)
{
    const int32_t box = Lobby.sprites[kPicLevelBox];
    const int32_t x = 320 - Sprite_GetWidth(box) / 2, y = 240 - Sprite_GetHeight(box) / 2;
    const auto draw = [&] {
        DrawSessions(false, false);
        Print(60, 260, std::string(Text(kTextCreate)) + " " + name);
        if (Game.Side == 1)
            Sprite_Direct(x, y, box, 2);
        Print(x + 10, y + 8, Text(kTextLevel));
    };
    for (;;) {
        std::string typed;
        if (!ReadLine(typed, 3, x + 10 + Width(Text(kTextLevel)) + 8, y + 8, true, draw))
            return -1;
        const int32_t level = Lobby_LevelValue(typed);
        if (level > 0)
            return level;
    }
}

// A game created and hosted: 2; -1 when its player cannot be made; 0 back to the list.
int32_t Create()
{
    Keys_FlushBuffer();
    const int32_t x = 60 + Width(Text(kTextCreate)) + 8;
    std::string name;
    for (;;) {
        if (!ReadLine(name, kGameNameLength, x, 260, false, [] {
                DrawSessions(false, false);
                Print(60, 260, Text(kTextCreate));
            }))
            return 0;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        name = Lobby_TrimRight(name);
        if (!name.empty())
            break;
        WaitSpace([] {
            DrawSessions(false, false);
            Print(60, 260, Text(kTextCreate));
            Print(60, 272, kNeedGameName);
        });
    }
    const int32_t level = InputLevel(name);
    if (level < 0)
        return 0;
    const auto creating = [&] {
        DrawSessions(false, false);
        Print(60, 260, std::string(Text(kTextCreate)) + " " + name);
        Print(60, 272, Text(kTextPleaseWait));
        Print(172, 272, "...");
    };
    Begin();
    creating();
    Show();
    net::CreateParams p;
    p.sessionName = name;
    p.maxPlayers = net::kMaxPlayers;
    p.player = LocalName();
    if (!SplitListen(LobbyAddresses.listen, p.bindAddress, p.port) ||
        Lobby.provider->Create(p, LobbySession) != net::Result::Ok) {
        LobbySession.reset();
        Lobby.server = false;
        Report("cannot create a game at %s", LobbyAddresses.listen.c_str());
        const std::string line = std::string(kCannotListen) + " " + LobbyAddresses.listen + " " + kPortInUse;
        WaitSpace([&] {
            creating();
            Print(196, 272, kCannotCreate);
            Print(60, 284, line);
        });
        return 0;
    }
    Lobby.server = true;
    Lobby.gameName = name;
    Lobby.level = level;
    Lobby.address = LobbySession->Info().address;
    Report("hosting %s at %s, level %d", name.c_str(), LobbySession->Info().address.c_str(), level);
    return 2;
}

// Reads a chat line at the foot of the chat window and sends it to every other player;
// `draw` is the screen under it. The sender's own log is not changed (its line comes
// back to nobody), except to say so when the line was not sent, past the sender's
// bound, or did not reach every player.
template <typename Draw>
void ChatSend(Draw draw)
{
    std::string message;
    const bool sent = ReadLine(message, kChatLength, 71, 304, false, [&] {
        draw();
        Print(60, 305, ">");
    });
    const std::string line = sent ? Lobby_ChatLine(Lobby.name, message) : std::string();
    if (!line.empty()) {
        if (!LobbySession)
            ChatNotice(kChatNoOne);
        else if (!Lobby_ChatFits(Lobby.ownChat, kLobbyChatBurst, NowMicros()))
            ChatNotice(kChatHeldBack[LanguageIndex()]);
        else if (LobbySession->Send(net::kAllPlayers, Lobby_ChatMessage(line)) != net::Result::Ok)
            ChatNotice(kChatNotEveryone);
    }
    Keys_FlushBuffer();
}

// -1 Esc, 1 joined, 2 created, 0 the addresses asked for.
int32_t SessionScreen()
{
    // The session window last, on top: a click on a lower window only raises it.
    Lobby.chatWindow = ListWindow(60, 316, 64, 4, false);
    const int32_t window = ListWindow(189, 107, kLobbySessionColumns, 8, true);
    ListChat();
    Ask(window);
    Keys_FlushBuffer();
    int32_t result = -1;
    for (;;) {
        const int32_t key = NextKey();
        int32_t hit = -1;
        const int32_t accepted = GUI_WindowInput(&hit, Lobby.x, Lobby.y, Lobby.buttons & 1);
        const int32_t c = ButtonOrKey(key, {&kCreateButton});
        if (key >= 0 && Scan(key) == KEY_ESC)
            break;
        int32_t chosen = hit == window && accepted >= 0 ? accepted : -1;
        if (c >= '1' && c <= '9')
            chosen = c - '1';
        if (key >= 0 && Scan(key) == KEY_SPACE) {
            Ask(window);
        } else if (chosen >= 0 && chosen < static_cast<int32_t>(Lobby.sessions.size())) {
            if (Join(Lobby.sessions[static_cast<size_t>(chosen)], window) == 1) {
                result = 1;
                break;
            }
        } else if (c == 'N') {
            const int32_t r = Create();
            if (r != 0) {
                result = r;
                break;
            }
        } else if (c == 'S') {
            ChatSend([] { DrawSessions(false); });
        } else if (c == 'A') {
            result = 0;
            break;
        }
        Begin();
        DrawSessions(true);
        Show();
    }
    GUI_CloseWindow(Lobby.chatWindow);
    GUI_CloseWindow(window);
    Lobby.chatWindow = -1;
    Keys_FlushBuffer();
    return result;
}

// The session screen, and the address screen again when it is asked for.
int32_t SelectSession()
{
    for (;;) {
        const int32_t r = SessionScreen();
        if (r != 0)
            return r;
        if (!AddressScreen())
            return -1;
    }
}

// ---- the waiting room

void SendStart(std::span<const net::PlayerInfo> list)
{
    Lobby_FillPlayers(list, NetPlayers);
    Lobby_HostFirst(NetPlayers, LobbySession->LocalId());
    LobbySession->Send(net::kAllPlayers, Lobby_StartMessage(NetPlayers));
}

void ReportPlayers(std::span<const net::PlayerInfo> list)
{
    std::string line = std::to_string(list.size()) + " player(s):";
    for (const net::PlayerInfo& p : list)
        line += " " + p.name.shortName + " (" + p.name.longName + ")";
    if (line != Lobby.reported)
        Report("%s", line.c_str());
    Lobby.reported = line;
}

struct RoomState {
    int32_t players = -1;   // the player window
    uint32_t creator = 0;   // who made the game: only its start and kill are obeyed
    std::vector<net::PlayerInfo> list;
    // Players gone from the list whose notice of leaving has not been taken yet: what
    // of theirs is taken before it came before they left.
    std::vector<net::PlayerInfo> leaving;
    std::map<net::PlayerId, LobbyChatBound> chat;   // each sender's lines taken
};

void DrawRoom(const RoomState& room, bool idle, bool status = true)
{
    if (status)
        Print(60, 260, Text(!Lobby.server ? kTextWaitStart : room.list.size() > 1 ? kTextReady : kTextWaitPlayers));
    // Where the others join it (a port of 0 was chosen by the system) and its level.
    const std::string at = std::string(kHostedAt) + " " + Lobby.address;
    Print(60, 288, Lobby.level > 0 ? at + ", " + kLevelWord + " " + std::to_string(Lobby.level) : at);
    Sprite_Direct(181, 89, Lobby.sprites[kPicPlate], 2);
    Print(278, 97, Lobby.gameName);
    DrawButton(kExitButton, idle);
    if (idle && Over(kChatButton))
        DrawButton(kChatButton, true);
    if (Lobby.server)
        DrawButton(kStartButton, idle && room.list.size() > 1);
}

void ListPlayers(RoomState& room)
{
    std::vector<std::string> lines;
    for (const net::PlayerInfo& p : room.list) {
        const std::string entry = p.name.shortName + "  " + p.name.longName;
        const size_t pad = entry.size() < 32 ? (32 - entry.size()) / 2 : 0;
        lines.push_back(std::string(pad, ' ') + entry);
    }
    FillWindow(room.players, lines);
}

// A room that ends with a failure: it is shown until Space.
int32_t RoomFailure(const RoomState& room, const char* text)
{
    Report("%s", text);
    WaitSpace([&] {
        DrawRoom(room, false);
        Print(60, 272, text);
    });
    return 4;
}

// The name the room knows a player by: the session's, or the one it had for a player
// whose notice of leaving has not been taken yet; empty for one not in the room.
std::string KnownName(const RoomState& room, uint32_t id)
{
    for (const std::vector<net::PlayerInfo>& list : {LobbySession->Players(), room.list, room.leaving})
        for (const net::PlayerInfo& p : list)
            if (p.id == id)
                return p.name.shortName;
    return {};
}

// The list as the session has it now; those gone from it are remembered until their
// notice of leaving is taken.
void RefreshList(RoomState& room)
{
    std::vector<net::PlayerInfo> now = LobbySession->Players();
    for (const net::PlayerInfo& p : room.list)
        if (std::none_of(now.begin(), now.end(), [&](const net::PlayerInfo& n) { return n.id == p.id; }))
            room.leaving.push_back(p);
    room.list = std::move(now);
}

// The messages that came: 3 the game starts, 4 the room ends (with what was shown), 0 on.
// A start is the last message taken, so that the mission's own behind it stay for the
// transport.
int32_t TakeMessages(RoomState& room)
{
    std::array<uint8_t, kLobbyReceiveSize> buffer{};
    for (int32_t taken = 0, dropped = 0; taken < kMessagesPerFrame && dropped < kDroppedPerFrame;) {
        const net::Received r = LobbySession->Receive(buffer);
        if (r.result == net::Result::Closed) {
            const std::string why = std::string(NetLost_Texts(LobbySession->Out()).line) + " " + kSpaceToGoOn;
            return RoomFailure(room, why.c_str());
        }
        if (r.result != net::Result::Ok)
            break;
        const std::span<const uint8_t> bytes(buffer.data(), r.size);
        // A line past its sender's bound goes before anything is made of it.
        if (r.from != net::kSystemSender && r.size >= 4 && net::GetU32(bytes.data()) == kLobbyChatWord &&
            !Lobby_ChatFits(room.chat[r.from], kLobbyChatBurst + kLobbyChatSlack, NowMicros())) {
            ++dropped;
            continue;
        }
        ++taken;
        if (r.from == net::kSystemSender) {
            const uint32_t word = r.size >= 4 ? net::GetU32(bytes.data()) : 0;
            if (word == net::kSysHost) {
                Net_SetServer(1);
                Lobby.server = true;
                Report("this machine hosts the game now");
            } else if (word == net::kSysDestroyPlayer && r.size >= net::kSysDestroySize) {
                const uint32_t gone = net::GetU32(bytes.data() + 4);
                if (gone == room.creator)
                    return RoomFailure(room, kCreatorLeft);
                std::erase_if(room.leaving, [gone](const net::PlayerInfo& p) { return p.id == gone; });
            }
            continue;
        }
        const LobbyMessage m = Lobby_ReadMessage(bytes);
        if (m.kind == LobbyMessageKind::Chat) {
            // Shown under the name this room knows the sender by, whatever the line says;
            // one of a player no longer in the room (it came after its leaving) not at all.
            const std::string name = KnownName(room, r.from);
            if (name.empty()) {
                Report("a line from a player not in the room is not shown");
                continue;
            }
            const std::string line = Lobby_ChatFrom(name, m.chat);
            if (!line.empty()) {
                Lobby_ChatAdd(line.c_str());
                ListChat();
                Report("chat %s", line.c_str());
            }
            continue;
        }
        if (m.kind == LobbyMessageKind::None)
            continue;
        // Only the game's creator starts or ends it, and a start must hold this player.
        if (r.from != room.creator) {
            Report("a %s from a player who did not create the game is ignored",
                   m.kind == LobbyMessageKind::Start ? "start" : "kill");
            continue;
        }
        if (m.kind == LobbyMessageKind::Kill)
            return RoomFailure(room, kEndedByCreator);
        const uint32_t self = LobbySession->LocalId();
        if (std::none_of(m.players.begin(), m.players.end(),
                         [&](const NetPlayer& p) { return p.present && p.id == self; })) {
            Report("a start that holds no slot for this player is ignored");
            continue;
        }
        NetPlayers = m.players;
        return 3;
    }
    return 0;
}

// 3 the game starts, 4 it was ended or left, -1 Esc.
int32_t WaitRoom()
{
    RoomState room;
    room.players = ListWindow(189, 124, 32, 6, false);
    Lobby.chatWindow = ListWindow(60, 316, 64, 4, false);
    ListChat();
    Lobby.server = LobbySession->IsHost();
    const std::vector<net::PlayerInfo> first = LobbySession->Players();
    room.creator = first.empty() ? LobbySession->LocalId() : first.front().id;
    Lobby.reported.clear();
    Keys_FlushBuffer();
    int32_t result = 0;
    while (result == 0) {
        const int32_t key = NextKey();
        if (key >= 0 && Scan(key) == KEY_ESC) {
            // Only the creator's leaving ends the game for the others.
            if (Lobby.server)
                LobbySession->Send(net::kAllPlayers, Lobby_KillMessage());
            Report("left the game");
            result = -1;
            break;
        }
        result = TakeMessages(room);
        if (result != 0)
            break;
        RefreshList(room);
        Lobby_FillPlayers(room.list, NetPlayers);
        ReportPlayers(room.list);
        ListPlayers(room);
        if (!Lobby.server &&
            std::none_of(room.list.begin(), room.list.end(), [&](const auto& p) { return p.id == room.creator; })) {
            // A session that put this machine out lists the creator no more either: that
            // is a lost connection, which the messages tell.
            result = TakeMessages(room);
            if (result == 0)
                result = RoomFailure(room, kCreatorLeft);
            break;
        }
        const int32_t c = ButtonOrKey(key, {&kStartButton, &kExitButton, &kChatButton});
        if (c == 'G' && Lobby.server && room.list.size() > 1) {
            if (Lobby_SidesReady(room.list)) {
                SendStart(room.list);
                result = 3;
                break;
            }
            WaitSpace([&] {
                DrawRoom(room, false, false);
                Print(60, 260, Text(kTextNeedSides));
            });
        } else if (c == 'S') {
            ChatSend([&] { DrawRoom(room, false); });
        } else if (c == 'X') {
            if (Lobby.server)
                LobbySession->Send(net::kAllPlayers, Lobby_KillMessage());
            Report("left the game");
            result = 4;
            break;
        }
        Begin();
        DrawRoom(room, true);
        Show();
    }
    GUI_CloseWindow(Lobby.chatWindow);
    GUI_CloseWindow(room.players);
    Lobby.chatWindow = -1;
    return result;
}

// The transport takes the session, the table and the server for the mission.
void HandOver()
{
    const bool host = LobbySession->IsHost();
    // A game under way takes nobody else, whichever machine hosts it later.
    LobbySession->Lock();
    Net_Init();
    Net_State().abort = 0;
    Net_State().lost = 0;
    Net_State().lostWhy = platform::net::Reason::None;
    Net_SetSession(LobbySession.get(), LobbySession->LocalId());
    Net_SetPlayers(NetPlayers.data());
    Net_AllocBuffer(kNetBufferSize);
    Net_ResetSequences();
    Net_SetServer(host ? 1 : 0);
    Net_SetServerSlot(0);
    // The flow stages a server's or a client's files by the local player's number: one
    // left from an earlier mission (1 after an alien one) would stage the wrong ones.
    Game.PlayerNo = Net_GetLocalSlot();
    Report("start: slot %d of %d, %s", Net_GetLocalSlot(), Net_CountPlayers(), host ? "server" : "client");
}

void LoadArt()
{
    Lobby.human = Game.Side == 1;
    Lobby.pictures = PictureNames(Lobby.human, Game.Language);
    for (size_t i = kPicChat; i < kLobbyPictures; ++i) {
        const std::string name = "sats\\sprites\\net\\" + Lobby.pictures[i];
        Lobby.sprites[i] = Sprite_Load(name.c_str());
        if (Lobby.sprites[i] < 0)
            Fatal("FAILED TO OPEN ( " + name + " ) FILE");
    }
    static constexpr int32_t kFrames[6] = {1, 2, 3, 4, 3, 2};
    for (size_t i = 0; i < Lobby.pointer.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "desktop\\pointers\\%s%04d", Lobby.human ? "human\\icop" : "alien\\apar",
                      kFrames[i]);
        Lobby.pointer[i] = Sprite_Load(name);
    }
    static constexpr const char* kWindowParts[10] = {"U_B_Out", "U_B_In", "D_B_Out", "D_B_In", "L_B_Out",
                                                     "L_B_In",  "R_B_Out", "R_B_In", "SlideBar", "StretchB"};
    static std::array<std::string, kWindowFrameSprites> names;
    std::array<const char*, kWindowFrameSprites> pointers{};
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = std::string("desktop\\oruksys\\") + (Lobby.human ? "human\\" : "alien\\") +
                   kWindowParts[i < 9 ? i : i - 1] + ".raw";
        pointers[i] = names[i].c_str();
    }
    GUI_SetWindowSprites(pointers.data());
    const bool german = Game.Language == 2;
    const char* fontName = Lobby.human ? (german ? "fonts\\lcd2g.fnt" : "fonts\\lcd2.fnt")
                                       : (german ? "fonts\\netfontg.fnt" : "fonts\\netfont.fnt");
    Lobby.font = Text_LoadFont(fontName);
    if (Lobby.font < 0)
        Fatal(std::string("FAILED TO OPEN ( ") + fontName + " ) FILE");
}

void FreeArt()
{
    GUI_CloseAllWindows();
    GUI_SetWindowSprites(nullptr);
    for (int32_t& s : Lobby.sprites)
        if (s >= 0)
            Sprite_Remove(s);
    for (int32_t& s : Lobby.pointer)
        if (s >= 0)
            Sprite_Remove(s);
    if (Lobby.font >= 0)
        Text_FreeFont(Lobby.font);
    for (int32_t p : {Lobby.screen, Lobby.background})
        if (p >= 0)
            Portal_Destroy(p);
}

int32_t RunLobby()
{
    Lobby = LobbyScreenRecord{};
    Lobby.sprites.fill(-1);
    Lobby.pointer.fill(-1);
    // The window's close ends a join or an ask as it ends every other wait of the game thread.
    Lobby.provider = LobbyProviderMaker ? LobbyProviderMaker()
                                        : net::CreateTcpProvider(Lobby_NamePolicy(), &platform::GameStopFlag());
    Lobby.background = Portal_Create(kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight, 0, 0, 2, 0);
    Lobby.screen = Portal_Create(kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight, 0, 0, 2, 0);
    LobbyScreen = Lobby.screen;
    if (Lobby.screen < 0 || Lobby.background < 0)
        Fatal("The lobby has no room for its screen");
    LoadArt();
    Mouse_SetLimits(0, kScreenWidth - 1, 0, kScreenHeight - 1);
    Mouse_SetPos(320, 240);
    Keys_Flush();

    int32_t result = 0;
    if (NameScreen()) {
        LoadBackground(kPicOther);
        // A session left from an earlier game is closed now.
        CloseSession();
        Net_SetServerSlot(0);
        if (AddressScreen())
            for (;;) {
                if (SelectSession() < 0)
                    break;
                const int32_t room = WaitRoom();
                if (room == 3) {
                    result = 1;
                    break;
                }
                CloseSession();
                if (room < 0)
                    break;
            }
    }
    if (result == 1) {
        HandOver();
        // The creator typed the level; the others take it at the mission's start.
        if (Lobby.level > 0)
            Game.Level = Lobby.level;
    } else {
        CloseSession();
        Report("no game");
    }
    FreeArt();
    LobbyScreen = -1;
    Lobby.provider.reset();
    return result;
}

}  // namespace

int32_t Lobby_GamesListed()
{
    return LobbyScreen >= 0 ? static_cast<int32_t>(Lobby.sessions.size()) : 0;
}

void Lobby_ProvideCalls()
{
    LobbyRun.run = &RunLobby;
}
