#pragma once
// The network lobby: the player's name, the sessions found at the addresses given,
// creating or joining one, and the waiting room with its player list, sides and chat
// until the creator starts the mission or somebody ends the game. Sessions are the
// project's own TCP sessions: a session is asked for at the addresses the player
// gives (on the command line or typed), never looked for by broadcast.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network/network.h"
#include "game/shared/lobbyrun.h"
#include "platform/net/session.h"

// Where sessions are looked for and where a created one listens. The command line
// fills them; addresses typed on the session screen are added.
struct LobbyAddressesRecord {
    std::vector<std::string> ask;           // "host:port" or "[v6host]:port"
    std::string listen = "0.0.0.0:7425";    // a created game's address
};
extern LobbyAddressesRecord LobbyAddresses;

// Fills the slot through which the main menu runs the lobby.
void Lobby_ProvideCalls();

// The portal the lobby draws its screens in while it runs, -1 otherwise.
extern int32_t LobbyScreen;
// The games the session screen lists (as the last ask found them); 0 while the lobby
// does not run.
int32_t Lobby_GamesListed();

// The open session: made by the lobby, kept for the mission, closed by the next lobby.
extern std::unique_ptr<platform::net::Session> LobbySession;

// What makes the sessions of the next lobby: TCP when empty. A program that plays the
// lobby without a network (the screen tour) hands it in-process sessions.
extern std::function<std::unique_ptr<platform::net::Provider>()> LobbyProviderMaker;

// A player's name: what the name screen takes (at most 11 characters) and what the
// mission's player panel shows of one (16).
constexpr size_t kLobbyNameLength = 11;
constexpr size_t kLobbyShownNameLength = 16;
// True for a name the name screen can make, and that no chat line could take for its
// sender's: 1 to kLobbyNameLength printable characters, no blank at either end, and
// not the " : " that the chat puts between a name and what was said.
bool Lobby_NameMade(const std::string& name);
// Why Lobby_NameMade refuses a name (None when it takes it), for the player to be told.
enum class LobbyNameFault { None, Empty, NotShown, ChatMark };
LobbyNameFault Lobby_NameFault(const std::string& name);
// The names a game hosted here takes from a newcomer (Lobby_NameMade, none that reads
// like another's in what the panel shows), for the sessions the lobby makes.
platform::net::NamePolicy Lobby_NamePolicy();

// The text with every byte that is not a printable character shown as '?': names and
// chat lines come from other machines, and must not drive the terminal or the screen.
std::string Lobby_Printable(std::string_view text);

// Lobby messages: chat, start (the player table) and kill.
constexpr uint32_t kLobbyChatWord = 303;
constexpr uint32_t kLobbyStartWord = 0x12345678;
constexpr uint32_t kLobbyKillWord = 0x9ABCDEF0;
constexpr size_t kLobbyMarkSize = 23;                                     // 22 characters and a NUL
constexpr size_t kLobbyStartSize = 4 + kLobbyMarkSize + kNetSlots * kNetPlayerWireSize;   // 331
constexpr size_t kLobbyKillSize = 4 + kLobbyMarkSize;                     // 27
constexpr size_t kLobbyReceiveSize = 512;

enum class LobbyMessageKind { None, Chat, Start, Kill };
struct LobbyMessage {
    LobbyMessageKind kind = LobbyMessageKind::None;
    std::string chat;                               // Chat
    std::array<NetPlayer, kNetSlots> players{};     // Start
};
std::vector<uint8_t> Lobby_StartMessage(std::span<const NetPlayer, kNetSlots> players);
std::vector<uint8_t> Lobby_KillMessage();
std::vector<uint8_t> Lobby_ChatMessage(const std::string& line);
// What the bytes are; None for anything not the game's own (another word, another
// mark, a size that does not fit). A start that carries the kill mark is a kill.
LobbyMessage Lobby_ReadMessage(std::span<const uint8_t> bytes);

// The chat log: 16 lines of at most 63 characters in a ring, newest last.
constexpr int32_t kLobbyChatLines = 16;
constexpr int32_t kLobbyChatWidth = 64;
struct LobbyChatRecord {
    std::array<std::array<char, kLobbyChatWidth>, kLobbyChatLines> lines{};
    int32_t next = 0;
    int32_t count = 0;
};
extern LobbyChatRecord LobbyChat;
// Adds a line; one longer than 62 characters is split at the last blank before
// position 62 that lies beyond the sender's name and its " : ", else after 63; the
// rest is stored after two blanks, so that it cannot pass for a line of its own.
void Lobby_ChatAdd(const char* line);
// The stored lines, newest first.
std::vector<std::string> Lobby_ChatLines();
// "name : message" with trailing blanks cut; empty when the message is empty.
std::string Lobby_ChatLine(const std::string& name, const std::string& message);
// A chat line that came from another player, as this machine shows it: the name its
// own player table holds for the sender in front, then what the sender wrote without
// the sender's own name and " : " (a line cannot speak for someone else). Empty when
// nothing is left to show.
std::string Lobby_ChatFrom(const std::string& sender, const std::string& text);

// A sender's chat lines are bounded on every machine: a few at once, then two a second,
// more than anyone types. The sender's own machine sends at most kLobbyChatBurst at
// once; the others take kLobbyChatSlack more, for lines the network held up and
// delivered together, and drop the rest unread.
constexpr int32_t kLobbyChatBurst = 5;
constexpr int32_t kLobbyChatSlack = 3;
constexpr uint64_t kLobbyChatEveryMicros = 500'000;
struct LobbyChatBound {
    uint64_t due = 0;   // when the lines taken so far would all have come at the rate
};
// True when another line of the sender's fits its bound at `now` (microseconds), a
// burst of `burst` lines at most; the line then counts.
bool Lobby_ChatFits(LobbyChatBound& bound, int32_t burst, uint64_t now);

// The level typed in the level box: 1..26, or -1 when it is not one.
int32_t Lobby_LevelValue(const std::string& text);
std::string Lobby_TrimRight(std::string text);
// Moves the entry of the present player with the id to slot 0; with none, the
// server's slot becomes 0.
void Lobby_HostFirst(std::span<NetPlayer, kNetSlots> players, uint32_t localId);
// The waiting room's table: the session's players in join order.
void Lobby_FillPlayers(std::span<const platform::net::PlayerInfo> list, std::span<NetPlayer, kNetSlots> players);
// True when the players hold a human and an alien (long name "HUMAN" or not).
bool Lobby_SidesReady(std::span<const platform::net::PlayerInfo> list);
// The columns of the session list's window.
constexpr int32_t kLobbySessionColumns = 32;
// The line of a session in the list: name (its first 9 columns), players, address; it
// fits the list's columns, a loopback or local address whole.
std::string Lobby_SessionLine(const platform::net::SessionInfo& info);
