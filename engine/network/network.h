#pragma once
// Network block transport: sends a block of any size to one player as pieces behind
// a 28-byte header and waits for the whole block's acknowledgement; the receiver
// gathers the pieces, asks for missing ones and acknowledges. Also the server
// bookkeeping and the run-length codec the game packs its packets with.
//
// Only the game thread uses the transport. Its state lives in one record; a thread
// may bind a record of its own (Net_BindState), so that several endpoints can run in
// one process (tests, benchmarks).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/network/pace.h"
#include "platform/net/session.h"

constexpr int32_t kNetSlots = 8;
constexpr int32_t kNetHeaderSize = 28;
constexpr int32_t kNetPieceSize = 65508;     // data bytes of one full piece
constexpr int32_t kNetMaxPieces = 65508;     // one piece flag byte per index
constexpr int32_t kNetBufferSize = 65536;    // the transport buffer the lobby allocates
constexpr int32_t kNetFirstSequence = 1000;

constexpr int32_t NET_ACK = 316;
constexpr int32_t NET_RESEND = 317;
constexpr int32_t NET_POLL = 318;

constexpr uint32_t kNetPollTicks = 3;        // a poll every 3 ticks while a block waits
// While the box is suppressed (a mission loading) a silent peer is waited for this
// long (about two minutes) before the transport gives up and sets the abort flag.
constexpr uint32_t kNetSuppressedLimitTicks = 2184;
// A Send that reports the addressee busy is tried this often, 1 ms apart, before the
// block is abandoned; any other failure (a player who left) abandons it at once.
constexpr int32_t kNetSendAttempts = 100;

// One player slot: present flag, session player id, name (30 bytes, NUL-terminated).
struct NetPlayer {
    int32_t present = 0;
    uint32_t id = 0;
    std::array<char, 30> name{};
};
constexpr size_t kNetPlayerWireSize = 38;

// The head of every transport message, little-endian 32-bit fields.
struct NetHeader {
    int32_t reserved = 0;
    int32_t type = 0;
    int32_t dataSize = 0;
    int32_t pieceCount = 0;
    int32_t pieceIndex = 0;
    int32_t senderSlot = 0;
    int32_t sequence = 0;
};

void NetHeader_Write(std::span<uint8_t, kNetHeaderSize> out, const NetHeader& header);
NetHeader NetHeader_Read(std::span<const uint8_t, kNetHeaderSize> in);
// True when a message of messageLength bytes with this header is well formed: the
// data size is what follows the header and at most a piece; a data message has
// 1..kNetMaxPieces pieces and its index below the count; a control message has the
// data its type calls for (a resend request exactly kNetPieceSize flag bytes).
bool NetHeader_Check(const NetHeader& header, size_t messageLength);

struct NetStateRecord {
    int32_t installed = 0;
    int32_t abort = 0;
    int32_t lost = 0;           // the session was lost: this machine is out of the game (abort is set too)
    platform::net::Reason lostWhy = platform::net::Reason::None;  // why, as the session learnt it
    int32_t boxSuppressed = 0;
    platform::net::Session* session = nullptr;  // set by the lobby
    uint32_t localId = 0;
    std::vector<uint8_t> buffer;                // transport buffer (kNetBufferSize)
    NetPlayer* players = nullptr;               // the kNetSlots player slots
    int32_t server = 0;
    int32_t serverSlot = 0;
    std::array<int32_t, kNetSlots> sendSequence{};
    std::array<int32_t, kNetSlots> receiveSequence{};
    std::vector<uint8_t> pieceFlags = std::vector<uint8_t>(kNetMaxPieces);
    std::vector<int32_t> pieceSizes = std::vector<int32_t>(kNetMaxPieces);

    // The drawn time-out box, installed by the modules that can draw it; it gets the
    // box's three lines. Without it the lines are written once per wait to stderr.
    void (*timeoutBox)(const char* const lines[3]) = nullptr;
    // Whether Esc is down; without it Esc is never seen.
    int32_t (*escapeHeld)() = nullptr;
    int32_t boxShown = 0;
    // How long the server waits on one player's exchange before it drops the player
    // (0: never, nor for the pace below). Tests whose clock runs far ahead of their
    // threads turn it off.
    uint32_t stallLimitTicks = kNetTimeoutTicks;
    // The server's waits on each player and the frames it served, over the last two
    // silence limits; the slots whose words the last poll took.
    NetPaceRecord pace;
    uint32_t pollSenders = 0;
};

// The calling thread's transport state: the program's own unless the thread bound another.
NetStateRecord& Net_State();
// Makes the calling thread use `state` (nullptr: the program's own again).
void Net_BindState(NetStateRecord* state);

int32_t Net_Init();
void Net_Close();
void Net_Idle();
// Every slot's sequences back to the first, and the pace of the exchange before forgotten.
void Net_ResetSequences();
// What the lobby hands the transport: the open session, the local player's id, the
// player slots and a transport buffer of `size` bytes (an older one is freed).
void Net_SetSession(platform::net::Session* session, uint32_t localId);
void Net_SetPlayers(NetPlayer* players);
void Net_AllocBuffer(int32_t size);

// Non-zero (last piece index + 1) when the block was acknowledged; 0 when abandoned,
// at once when the player is not present or leaves during the wait.
int32_t Net_SendBlock(const void* data, int32_t slot, int32_t size, int32_t type);
// On the server (outside a mission's loading) a player is dropped (Net_DropPeer) and
// the block abandoned when its exchange makes no progress for stallLimitTicks, or when
// it holds the mission under half its pace (NetPace_Holding).
// 0 when a whole block arrived (size, slot and type filled), 1 when abandoned: at
// once when the awaited player is not present or leaves during the wait (for `slot`
// -1: when the block's sender leaves, or no other player is left).
// `slot` -1 on entry takes any sender. A null buffer takes and acknowledges the block
// without keeping it; otherwise pieces that would not fit bufferSize are refused.
int32_t Net_ReceiveBlock(void* buffer, int32_t bufferSize, int32_t* size, int32_t* slot, int32_t* type,
                         int32_t wanted);
// 1 when a transport message from a present player came: its header, sender slot and
// data (inside the transport buffer, valid until the next poll); else 0. The session's
// notice that a player left is taken here: the player's slot is dropped
// (Net_DropPlayer, which passes the server role on when it was theirs).
int32_t Net_Poll(NetHeader* header, int32_t* senderSlot, std::span<const uint8_t>* data);
// Sends one message to the slot (-1: every other player). 0 sent, -1 not sent. A
// slot whose player the session no longer has is dropped (Net_DropPlayer).
int32_t Net_SendPiece(const void* data, int32_t slot, int32_t type, int32_t size, int32_t pieceCount,
                      int32_t pieceIndex, int32_t sequence);

// The server serves a frame whose pace is `paceMicros`: the pace its players' waits
// are judged by. Nothing while a mission loads.
void Net_NoteFrame(uint32_t paceMicros);

// Slot 0..7 of the present player with that id; 0 when none has it.
int32_t Net_FindPlayer(uint32_t id);
// Slot of the local player, -1 when none; 0 when the module is not installed.
int32_t Net_GetLocalSlot();
void Net_SetServer(int32_t flag);
int32_t Net_IsServer();
void Net_SetServerSlot(int32_t slot);
int32_t Net_GetServerSlot();
void Net_RemovePlayer(int32_t slot);
void Net_DropPlayer(int32_t slot);
// Drops another present player from the session itself (every machine is told, as of
// a player fallen silent) and from its slot. Used on a player whose game has stopped
// taking part or keeps sending what cannot be used; `why` is what the player is told.
void Net_DropPeer(int32_t slot, platform::net::Reason why = platform::net::Reason::Silent);
int32_t Net_CountPlayers();
// Shows the time-out box (unless suppressed); 1 when Esc is held.
int32_t Net_TimeoutBox();

// Run-length codec. The packed form: u32 length, literal bytes, runs of 0x00 or 0xFF
// (marker, then a length byte 1..255 or 0 and a u16), ended by 00 00 00 00.
// Bytes `length` packs into at most.
constexpr size_t Net_PackedBound(size_t length) { return 2 * length + 8; }
// Packed size, or -1 when it would not fit `destination` (nothing is written past it).
int32_t Net_PackRuns(std::span<const uint8_t> source, std::span<uint8_t> destination);
// Unpacked length, or -1 when the packed data is damaged, does not give the length it
// states, or the length does not fit `destination`.
int32_t Net_UnpackRuns(std::span<const uint8_t> packed, std::span<uint8_t> destination);
