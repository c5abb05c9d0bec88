// The lobby's screens: the name, the sessions at the addresses given, and the waiting
// room. Each is a loop of its own over one 640 by 480 portal; the lines it prints to
// standard output let a terminal (or a script driving a headless run) follow it.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/network/network.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"
#include "game/shared/game.h"
#include "game/lobby/lobby.h"
#include "game/qjnet/qjnet.h"
#include "platform/net/wire.h"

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

constexpr int32_t kKeyBackspace = 0x0E;
constexpr int32_t kNameLength = 11;
constexpr int32_t kGameNameLength = 9;
constexpr int32_t kChatLength = 49;
constexpr int32_t kAddressLength = 47;
constexpr int32_t kLineHeight = 14;
constexpr int32_t kSessionX = 189, kSessionY = 107;
constexpr int32_t kMaxSessions = 20;
constexpr uint32_t kAskMillis = 1000;
constexpr uint32_t kJoinMillis = 5000;

// The buttons of the waiting room, drawn as words: where they are and their key.
struct LobbyButton {
    int32_t x, y;
    const char* word;
    int32_t key;   // the upper-case character the button stands for
};
constexpr LobbyButton kStartButton{113, 406, "[ START ]", 'G'};
constexpr LobbyButton kExitButton{334, 405, "[ EXIT ]", 'X'};
constexpr LobbyButton kChatButton{418, 375, "[ CHAT ]", 'S'};

struct LobbyScreenRecord {
    int32_t screen = -1;
    int32_t font = -1;
    std::string name;
    std::string gameName;     // the session being joined or the game just created
    int32_t level = 0;
    bool server = false;
    std::vector<net::SessionInfo> sessions;
    std::unique_ptr<net::Provider> provider;
    int32_t x = 320, y = 240, buttons = 0, previous = 0;
    std::string reported;     // the last player list printed
};
LobbyScreenRecord Lobby;

const LobbyTextTable& Texts() { return kTexts[Game.Language < 5 ? Game.Language : 0]; }
const char* Text(LobbyText t) { return Texts()[static_cast<size_t>(t)]; }

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("lobby: ", stdout);
    std::vfprintf(stdout, format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
}

// One frame's wait and input: the next key (-1 none) with the pointer read.
int32_t NextKey()
{
    Keys_Idle();
    Lobby.previous = Lobby.buttons;
    Mouse_GetState(&Lobby.x, &Lobby.y, &Lobby.buttons);
    return Keys_Get();
}

int32_t Scan(int32_t key) { return key & 0xFF; }
int32_t Upper(int32_t key) { return std::toupper((key >> 8) & 0xFF); }
bool Clicked() { return (Lobby.buttons & 1) != 0 && (Lobby.previous & 1) == 0; }

void Begin()
{
    Portal_Select(Lobby.screen);
    Portal_Clear(0);
    if (Lobby.font >= 0)
        Text_SetFont(Lobby.font);
}

void Show()
{
    // The pointer, a mark the size of a letter.
    Text_Print(std::clamp(Lobby.x, 0, 632), std::clamp(Lobby.y, 0, 470), "+");
    Portal_Display(Lobby.screen);
}

bool Over(const LobbyButton& b)
{
    const int32_t w = static_cast<int32_t>(std::strlen(b.word)) * 8;
    return Lobby.x >= b.x && Lobby.x < b.x + w && Lobby.y >= b.y && Lobby.y < b.y + kLineHeight;
}

// The button's key when it was clicked this frame, else the key pressed.
int32_t Pressed(int32_t key, std::initializer_list<const LobbyButton*> buttons)
{
    if (Clicked())
        for (const LobbyButton* b : buttons)
            if (Over(*b))
                return b->key;
    return key < 0 ? -1 : Upper(key);
}

void DrawButton(const LobbyButton& b, bool lit)
{
    Text_Print(b.x, b.y, lit && Over(b) ? "> " : "");
    Text_Print(b.x + (lit && Over(b) ? 16 : 0), b.y, b.word);
}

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
        Text_Print(x, y, (line + "_").c_str());
        Show();
    }
}

// A message that waits for Space (or Esc).
template <typename Draw>
void WaitSpace(Draw draw)
{
    Keys_FlushBuffer();
    for (;;) {
        const int32_t key = NextKey();
        if (key >= 0 && (Scan(key) == KEY_SPACE || Scan(key) == KEY_ESC))
            return;
        Begin();
        draw();
        Show();
    }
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

void Ask()
{
    Lobby.sessions = Lobby.provider->Enumerate(LobbyAddresses.ask, kAskMillis);
    if (Lobby.sessions.size() > static_cast<size_t>(kMaxSessions))
        Lobby.sessions.resize(kMaxSessions);
    Report("%zu game(s) at %zu address(es)", Lobby.sessions.size(), LobbyAddresses.ask.size());
    for (size_t i = 0; i < Lobby.sessions.size(); ++i)
        Report("  %zu: %s", i + 1, Lobby_SessionLine(Lobby.sessions[i]).c_str());
}

void DrawSessions()
{
    Text_Print(60, 260, Text(kTextSelect));
    Text_Print(68, 276, Text(kTextSpace));
    for (size_t i = 0; i < Lobby.sessions.size(); ++i) {
        char line[112];
        std::snprintf(line, sizeof line, "%zu %s", i + 1, Lobby_SessionLine(Lobby.sessions[i]).c_str());
        Text_Print(kSessionX, kSessionY + kLineHeight * static_cast<int32_t>(i), line);
    }
    std::string asked = "A: address";
    for (const std::string& a : LobbyAddresses.ask)
        asked += "  " + a;
    Text_Print(60, 300, asked.substr(0, 76).c_str());
    Text_Print(60, 420, "N: new game    Esc: leave");
}

// The chosen session joined: 1; a failed join says so and waits for Space: 0.
int32_t Join(const net::SessionInfo& info)
{
    Lobby.gameName = Lobby_TrimRight(info.name.substr(0, kGameNameLength));
    Begin();
    DrawSessions();
    Text_Printf(60, 260, "%s %s.", Text(kTextJoining), Lobby.gameName.c_str());
    Show();
    const net::Result r = Lobby.provider->Join(info.address, LocalName(), kJoinMillis, LobbySession);
    if (r == net::Result::Ok) {
        Lobby.server = false;
        Report("joined %s at %s", Lobby.gameName.c_str(), info.address.c_str());
        return 1;
    }
    LobbySession.reset();
    Lobby.server = false;
    Report("cannot join %s at %s: %s", Lobby.gameName.c_str(), info.address.c_str(), net::ResultName(r));
    WaitSpace([&] {
        DrawSessions();
        Text_Print(196, 272, Text(kTextTooMany));
        Text_Printf(60, 284, "%s %s %s", Text(kTextGame), Lobby.gameName.c_str(), Text(kTextGone));
    });
    return 0;
}

// The level box: 1..26, or -1 on Esc.
int32_t InputLevel()
{
    for (;;) {
        std::string typed;
        if (!ReadLine(typed, 3, 230 + 8 * static_cast<int32_t>(std::strlen(Text(kTextLevel))), 248, true,
                      [] { Text_Print(230, 248, Text(kTextLevel)); }))
            return -1;
        const int32_t level = Lobby_LevelValue(typed);
        if (level > 0)
            return level;
    }
}

// A game created and hosted: 2; -1 when its player cannot be made; 0 back to the list.
int32_t Create()
{
    std::string name;
    do {
        if (!ReadLine(name, kGameNameLength, 60 + 8 * static_cast<int32_t>(std::strlen(Text(kTextCreate))), 260,
                      false, [] { Text_Print(60, 260, Text(kTextCreate)); }))
            return 0;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        name = Lobby_TrimRight(name);
    } while (name.empty());
    const int32_t level = InputLevel();
    if (level < 0)
        return 0;
    Begin();
    Text_Printf(60, 260, "%s %s", Text(kTextCreate), name.c_str());
    Text_Print(60, 272, Text(kTextPleaseWait));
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
        WaitSpace([] { Text_Print(196, 272, "Cannot create game (Press Space)"); });
        return 0;
    }
    Lobby.server = true;
    Lobby.gameName = name;
    Lobby.level = level;
    Report("hosting %s at %s, level %d", name.c_str(), LobbySession->Info().address.c_str(), level);
    return 2;
}

// -1 Esc, 1 joined, 2 created.
int32_t SelectSession()
{
    bool ask = true;
    Keys_FlushBuffer();
    for (;;) {
        if (ask) {
            Lobby.server = false;
            Ask();
            ask = false;
        }
        const int32_t key = NextKey();
        Begin();
        DrawSessions();
        Show();
        int32_t chosen = -1;
        if (Clicked() && Lobby.x >= kSessionX && Lobby.y >= kSessionY) {
            const int32_t row = (Lobby.y - kSessionY) / kLineHeight;
            if (row < static_cast<int32_t>(Lobby.sessions.size()))
                chosen = row;
        }
        if (key < 0 && chosen < 0)
            continue;
        const int32_t c = key < 0 ? 0 : Upper(key);
        if (key >= 0 && Scan(key) == KEY_ESC)
            return -1;
        if (key >= 0 && Scan(key) == KEY_SPACE) {
            ask = true;
            continue;
        }
        if (c >= '1' && c <= '9' && c - '1' < static_cast<int32_t>(Lobby.sessions.size()))
            chosen = c - '1';
        if (chosen >= 0) {
            if (Join(Lobby.sessions[static_cast<size_t>(chosen)]) == 1)
                return 1;
            continue;
        }
        if (c == 'N') {
            const int32_t r = Create();
            if (r != 0)
                return r;
        } else if (c == 'A') {
            std::string address;
            if (ReadLine(address, kAddressLength, 140, 300, false, [] { Text_Print(60, 300, "address:"); }) &&
                !address.empty()) {
                LobbyAddresses.ask.push_back(address);
                ask = true;
            }
        }
    }
}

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

void DrawRoom(std::span<const net::PlayerInfo> list, bool chatting, const std::string& chat)
{
    Text_Printf(278, 97, "%s", Lobby.gameName.c_str());
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string entry = list[i].name.shortName + "  " + list[i].name.longName;
        const int32_t pad = std::max<int32_t>(0, (32 - static_cast<int32_t>(entry.size())) / 2);
        Text_Print(kSessionX + 8 * pad, 124 + kLineHeight * static_cast<int32_t>(i), entry.c_str());
    }
    if (!Lobby.server)
        Text_Print(60, 260, Text(kTextWaitStart));
    else if (list.size() > 1)
        Text_Print(60, 260, Text(kTextReady));
    else
        Text_Print(60, 260, Text(kTextWaitPlayers));
    const std::vector<std::string> lines = Lobby_ChatLines();
    for (size_t i = 0; i < lines.size() && i < 4; ++i)
        Text_Print(60, 316 + 12 * static_cast<int32_t>(i), lines[i].c_str());
    if (chatting) {
        Text_Print(60, 305, ">");
        Text_Print(71, 304, (chat + "_").c_str());
    }
    DrawButton(kExitButton, true);
    if (Over(kChatButton))
        DrawButton(kChatButton, true);
    if (Lobby.server)
        DrawButton(kStartButton, list.size() > 1);
}

// 3 the game starts, 4 it was ended or left, -1 Esc.
int32_t WaitRoom()
{
    Lobby.server = LobbySession->IsHost();
    Lobby.reported.clear();
    bool chatting = false;
    std::string chat;
    Keys_FlushBuffer();
    std::array<uint8_t, kLobbyReceiveSize> buffer{};
    for (;;) {
        const int32_t key = NextKey();
        if (key >= 0 && Scan(key) == KEY_ESC && !chatting) {
            LobbySession->Send(net::kAllPlayers, Lobby_KillMessage());
            Report("left the game");
            return -1;
        }
        // The messages that came; a start is the last one taken, so that the mission's
        // own messages behind it stay for the transport.
        for (int32_t n = 0; n < 16; ++n) {
            const net::Received r = LobbySession->Receive(buffer);
            if (r.result == net::Result::Closed) {
                Report("the game is gone");
                return 4;
            }
            if (r.result != net::Result::Ok)
                break;
            const std::span<const uint8_t> bytes(buffer.data(), r.size);
            if (r.from == net::kSystemSender) {
                if (r.size >= 4 && net::GetU32(bytes.data()) == net::kSysHost) {
                    Net_SetServer(1);
                    Lobby.server = true;
                    Report("this machine hosts the game now");
                }
                continue;
            }
            const LobbyMessage m = Lobby_ReadMessage(bytes);
            if (m.kind == LobbyMessageKind::Chat) {
                Lobby_ChatAdd(m.chat.c_str());
                Report("chat %s", m.chat.c_str());
            } else if (m.kind == LobbyMessageKind::Start) {
                NetPlayers = m.players;
                return 3;
            } else if (m.kind == LobbyMessageKind::Kill) {
                Report("the game was ended");
                return 4;
            }
        }
        const std::vector<net::PlayerInfo> list = LobbySession->Players();
        Lobby_FillPlayers(list, NetPlayers);
        ReportPlayers(list);
        Begin();
        DrawRoom(list, chatting, chat);
        Show();

        if (chatting) {
            const int32_t r = EditLine(chat, kChatLength, key, false);
            if (r != 0) {
                const std::string line = r == 1 ? Lobby_ChatLine(Lobby.name, chat) : std::string();
                if (!line.empty())
                    LobbySession->Send(net::kAllPlayers, Lobby_ChatMessage(line));
                chatting = false;
                chat.clear();
            }
            continue;
        }
        const int32_t c = Pressed(key, {&kStartButton, &kExitButton, &kChatButton});
        if (c == 'G' && Lobby.server && list.size() > 1) {
            if (Lobby_SidesReady(list)) {
                SendStart(list);
                return 3;
            }
            WaitSpace([&] {
                DrawRoom(list, false, chat);
                Text_Print(60, 272, Text(kTextNeedSides));
            });
        } else if (c == 'S') {
            chatting = true;
            chat.clear();
            Keys_FlushBuffer();
        } else if (c == 'X') {
            if (Lobby.server)
                LobbySession->Send(net::kAllPlayers, Lobby_KillMessage());
            Report("left the game");
            return 4;
        }
    }
}

// The transport takes the session, the table and the server for the mission.
void HandOver()
{
    const bool host = LobbySession->IsHost();
    Net_Init();
    Net_State().abort = 0;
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

}  // namespace

int32_t Lobby_Run()
{
    Lobby = LobbyScreenRecord{};
    Lobby.provider = net::CreateTcpProvider();
    Lobby.screen = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    LobbyScreen = Lobby.screen;
    if (Lobby.screen < 0)
        Error_Handler("The lobby has no room for its screen", 1, ERROR_PLACE(kLobbyModule));
    const bool human = Game.Side == 1;
    const bool german = Game.Language == 2;
    const char* fontName = human ? (german ? "fonts\\lcd2g.fnt" : "fonts\\lcd2.fnt")
                                 : (german ? "fonts\\netfontg.fnt" : "fonts\\netfont.fnt");
    Lobby.font = Text_LoadFont(fontName);
    if (Lobby.font < 0)
        Error_Handler("FAILED TO OPEN ( font for network ) FILE", 1, ERROR_PLACE(kLobbyModule));
    Mouse_SetLimits(0, 639, 0, 479);
    Mouse_SetPos(320, 240);
    Keys_Flush();

    int32_t result = 0;
    std::string name;
    if (ReadLine(name, kNameLength, 205 + 8 * static_cast<int32_t>(std::strlen(Text(kTextName))) + 8, 265, false,
                 [] { Text_Print(205, 265, Text(kTextName)); }) &&
        !Lobby_TrimRight(name).empty()) {
        Lobby.name = Lobby_TrimRight(name);
        // A session left from an earlier game is closed now.
        CloseSession();
        Net_SetServerSlot(0);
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
    Portal_Destroy(Lobby.screen);
    LobbyScreen = -1;
    Lobby.provider.reset();
    return result;
}
