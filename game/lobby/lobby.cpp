// The lobby's messages, chat log, player table and the checks its screens make.
#include "game/lobby/lobby.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/qjnet/qjnet.h"
#include "platform/net/wire.h"

// Builds and reads the lobby's network messages, keeps the chat log and makes the small checks and
// texts the screens ask for. The three message builders put a 32-bit word in front, and
// Lobby_ReadMessage tells the kinds apart by that word and, for start and kill, by a mark after
// it. Another player's chat goes from Lobby_ReadMessage through Lobby_ChatFrom and Lobby_ChatAdd
// into the ring LobbyChat, which Lobby_ChatLines reads back. Apart from that ring and the server's
// slot, the functions work on what they are handed.
LobbyAddressesRecord LobbyAddresses;
int32_t LobbyScreen = -1;
std::unique_ptr<platform::net::Session> LobbySession;
std::function<std::unique_ptr<platform::net::Provider>()> LobbyProviderMaker;
LobbyChatRecord LobbyChat;

namespace {

// The marks that tell the game's own start and kill from anything else.
constexpr char kStartMark[kLobbyMarkSize] = "Tavrosk network start";
constexpr char kKillMark[kLobbyMarkSize] = "Tavrosk network kill!!";
static_assert(sizeof kStartMark == kLobbyMarkSize && sizeof kKillMark == kLobbyMarkSize);

constexpr int32_t kChatSplit = 62;
// What a continued line begins with: no line its sender did not begin starts where a
// name does.
constexpr const char* kChatContinued = "  ";
constexpr int32_t kLastLevel = 26;

std::vector<uint8_t> Marked(uint32_t word, const char (&mark)[kLobbyMarkSize], size_t size)
{
    // The size must be at least 27, the word and the mark; what lies past them stays zero until
    // the caller fills it.
    std::vector<uint8_t> bytes(size, 0);
    platform::net::PutU32(bytes.data(), word);
    std::memcpy(bytes.data() + 4, mark, kLobbyMarkSize);
    return bytes;
}

// The text at offset 4 compared as a NUL-terminated string.
bool HasMark(std::span<const uint8_t> bytes, const char (&mark)[kLobbyMarkSize])
{
    if (bytes.size() < 4 + kLobbyMarkSize)
        return false;
    // All 23 bytes count, the NULs too: the start text has 21 characters, so two NULs must follow
    // it.
    return std::memcmp(bytes.data() + 4, mark, kLobbyMarkSize) == 0;
}

void StoreChatLine(const std::string& text)
{
    auto& line = LobbyChat.lines[static_cast<size_t>(LobbyChat.next)];
    // Clearing the whole slot removes the older line, and as at most 63 characters are copied, the
    // last byte stays NUL.
    line.fill('\0');
    std::memcpy(line.data(), text.data(), std::min(text.size(), line.size() - 1));
    LobbyChat.next = (LobbyChat.next + 1) % kLobbyChatLines;
    LobbyChat.count = std::min(LobbyChat.count + 1, kLobbyChatLines);
}

}  // namespace

LobbyNameFault Lobby_NameFault(const std::string& name)
{
    if (name.empty())
        return LobbyNameFault::Empty;
    if (!platform::net::NameShown(name, kLobbyNameLength))
        return LobbyNameFault::NotShown;
    // Lobby_ChatAdd takes the first " : " as the end of the name, so a name holding one would be
    // cut short there.
    if (name.find(" : ") != std::string::npos)
        return LobbyNameFault::ChatMark;
    return LobbyNameFault::None;
}

bool Lobby_NameMade(const std::string& name)
{
    return Lobby_NameFault(name) == LobbyNameFault::None;
}

platform::net::NamePolicy Lobby_NamePolicy()
{
    return {kLobbyShownNameLength, Lobby_NameMade};
}

std::vector<uint8_t> Lobby_StartMessage(std::span<const NetPlayer, kNetSlots> players)
{
    std::vector<uint8_t> bytes = Marked(kLobbyStartWord, kStartMark, kLobbyStartSize);
    // The table starts at offset 27 and fills the rest of the message.
    NetPlayers_Write(players, std::span<uint8_t, kNetPlayersWireSize>(bytes.data() + 4 + kLobbyMarkSize,
                                                                       kNetPlayersWireSize));
    return bytes;
}

std::vector<uint8_t> Lobby_KillMessage()
{
    return Marked(kLobbyKillWord, kKillMark, kLobbyKillSize);
}

std::vector<uint8_t> Lobby_ChatMessage(const std::string& line)
{
    // The extra byte stays zero and ends the text: a line of 10 characters makes 15 bytes.
    std::vector<uint8_t> bytes(4 + line.size() + 1, 0);
    platform::net::PutU32(bytes.data(), kLobbyChatWord);
    std::memcpy(bytes.data() + 4, line.data(), line.size());
    return bytes;
}

LobbyMessage Lobby_ReadMessage(std::span<const uint8_t> bytes)
{
    LobbyMessage m;
    if (bytes.size() < 4)
        return m;
    const uint32_t word = platform::net::GetU32(bytes.data());
    if (word == kLobbyChatWord) {
        const auto* text = reinterpret_cast<const char*>(bytes.data() + 4);
        // The search stops at the bytes that came, so a text without a NUL is not read past its
        // end.
        const size_t length = strnlen(text, bytes.size() - 4);
        m.kind = LobbyMessageKind::Chat;
        m.chat = Lobby_Printable(std::string_view(text, std::min<size_t>(length, kLobbyChatWidth * 2)));
        return m;
    }
    // Tested before the start, because a start word with the kill mark is a kill. A kill word with
    // the start mark matches neither test and stays None.
    if ((word == kLobbyStartWord || word == kLobbyKillWord) && HasMark(bytes, kKillMark)) {
        m.kind = LobbyMessageKind::Kill;
        return m;
    }
    if (word == kLobbyStartWord && HasMark(bytes, kStartMark) && bytes.size() >= kLobbyStartSize) {
        m.kind = LobbyMessageKind::Start;
        NetPlayers_Read(std::span<const uint8_t, kNetPlayersWireSize>(bytes.data() + 4 + kLobbyMarkSize,
                                                                      kNetPlayersWireSize),
                        m.players);
    }
    return m;
}

void Lobby_ChatAdd(const char* text)
{
    if (!text)
        return;
    std::string line = text;
    if (static_cast<int32_t>(line.size()) <= kChatSplit) {
        StoreChatLine(line);
        return;
    }
    // The sender's name and its " : " stay whole on the first line.
    const size_t prefix = line.find(" : ");
    // The index just past the " : ", so "BOB : hi" gives 6; 0 when there is none.
    const int32_t keep = prefix == std::string::npos ? 0 : static_cast<int32_t>(prefix) + 3;
    int32_t blank = -1;
    // Stops above `keep`, so the blank found is never at index 0 and some of the message stays
    // beside the name.
    for (int32_t i = kChatSplit - 1; i > keep; --i)
        if (line[static_cast<size_t>(i)] == ' ') {
            blank = i;
            break;
        }
    std::string first, second;
    if (blank > 0) {
        first = line.substr(0, static_cast<size_t>(blank));
        second = line.substr(static_cast<size_t>(blank) + 1);
    } else {
        // 63 characters and a NUL just fill a slot; an unbroken line of 70 splits into 63 and 7.
        first = line.substr(0, kChatSplit + 1);
        second = line.substr(kChatSplit + 1);
    }
    // The end of the line is stored first, as the older one, so that the newest-first
    // list reads it in order.
    StoreChatLine(kChatContinued + second);
    StoreChatLine(first);
}

std::vector<std::string> Lobby_ChatLines()
{
    std::vector<std::string> out;
    for (int32_t i = 1; i <= LobbyChat.count; ++i) {
        // Adding the ring's size keeps the index from going negative: with next 2, the fifth
        // newest is at (2 - 5 + 16) % 16 = 13.
        const auto& line = LobbyChat.lines[static_cast<size_t>((LobbyChat.next - i + kLobbyChatLines) % kLobbyChatLines)];
        out.emplace_back(line.data());
    }
    return out;
}

std::string Lobby_ChatLine(const std::string& name, const std::string& message)
{
    if (message.empty())
        return {};
    return Lobby_TrimRight(name + " : " + message);
}

std::string Lobby_ChatFrom(const std::string& sender, const std::string& text)
{
    // Lobby_ReadMessage has already put '?' in the text, so the name needs the same treatment for
    // the two to match.
    const std::string name = Lobby_Printable(sender);
    const std::string own = name + " : ";
    return Lobby_ChatLine(name, text.compare(0, own.size(), own) == 0 ? text.substr(own.size()) : text);
}

bool Lobby_ChatFits(LobbyChatBound& bound, int32_t burst, uint64_t now)
{
    // An idle sender's `due` is brought up to `now`, so quiet time earns no more than one burst.
    // With a burst of 5 and all lines at one moment, the fifth finds `due` 2,000,000 ahead and
    // passes; the sixth finds 2,500,000 and must wait half a second. A refused line leaves `due`
    // as it was.
    const uint64_t due = std::max(bound.due, now);
    if (due - now > static_cast<uint64_t>(std::max(burst - 1, 0)) * kLobbyChatEveryMicros)
        return false;
    bound.due = due + kLobbyChatEveryMicros;
    return true;
}

int32_t Lobby_LevelValue(const std::string& text)
{
    // At most three digits and nothing else, so std::stoi cannot throw; "007" gives 7, while "0"
    // and "27" give -1.
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const int32_t value = std::stoi(text);
    return value >= 1 && value <= kLastLevel ? value : -1;
}

std::string Lobby_TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void Lobby_HostFirst(std::span<NetPlayer, kNetSlots> players, uint32_t localId)
{
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].present && players[i].id == localId) {
            // Only two entries trade places: A, B, C with C local becomes C, B, A. The server's
            // slot is left alone here.
            std::swap(players[0], players[i]);
            return;
        }
    Net_SetServerSlot(0);
}

void Lobby_FillPlayers(std::span<const platform::net::PlayerInfo> list, std::span<NetPlayer, kNetSlots> players)
{
    // Emptied first, so that a player gone from the list leaves no entry behind; players beyond
    // the last slot are left out.
    for (NetPlayer& p : players)
        p = NetPlayer{};
    for (size_t i = 0; i < list.size() && i < players.size(); ++i) {
        players[i].present = 1;
        players[i].id = list[i].id;
        std::snprintf(players[i].name.data(), players[i].name.size(), "%s", list[i].name.shortName.c_str());
    }
}

bool Lobby_SidesReady(std::span<const platform::net::PlayerInfo> list)
{
    const bool human = std::any_of(list.begin(), list.end(), [](const auto& p) { return p.name.longName == "HUMAN"; });
    // Any long name but "HUMAN" counts as alien, even an empty one.
    const bool alien = std::any_of(list.begin(), list.end(), [](const auto& p) { return p.name.longName != "HUMAN"; });
    return human && alien;
}

std::string Lobby_SessionLine(const platform::net::SessionInfo& info)
{
    std::string name = Lobby_Printable(info.name.substr(0, 9));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    char line[96];
    // Name, count and blanks take 13 columns, which leaves 19 of the 32 for the address; the clamp
    // keeps the count to one digit so that the columns line up.
    std::snprintf(line, sizeof line, "%-9s %1d  %s", name.c_str(), std::clamp(info.players, 0, 9),
                  Lobby_Printable(info.address.substr(0, 47)).c_str());
    return std::string(line).substr(0, kLobbySessionColumns);
}

std::string Lobby_Printable(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127)
            c = '?';
    return out;
}
