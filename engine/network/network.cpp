#include "engine/network/network.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/maths/bytes.h"
#include "engine/maths/fields.h"
#include "engine/timer/timer.h"
#include "platform/stop.h"

namespace {

NetStateRecord programState;
thread_local NetStateRecord* boundState = nullptr;

// Messages dropped in one poll before it gives the caller's loop a turn.
constexpr int kPollDrops = 16;

constexpr const char* kBoxLines[3] = {"NETWORK ERROR HANDLER", "Network Timeout Please Wait",
                                      "Or Press ESCAPE To EXIT"};

bool ValidSlot(int32_t slot)
{
    return slot >= 0 && slot < kNetSlots;
}

// Slot of the present player with that id, -1 when none.
int32_t SlotOf(const NetStateRecord& s, uint32_t id)
{
    if (!s.players || id == 0)
        return -1;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (s.players[i].present && s.players[i].id == id)
            return i;
    return -1;
}

bool Present(const NetStateRecord& s, int32_t slot)
{
    return ValidSlot(slot) && s.players && s.players[slot].present;
}

// True while some player other than the local one is present.
bool AnyoneElse(const NetStateRecord& s)
{
    const int32_t local = SlotOf(s, s.localId);
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != local && Present(s, i))
            return true;
    return false;
}

// Sends a control message without data (acknowledgement, poll) to a slot; 0 when sent.
int32_t SendControl(int32_t type, int32_t slot, int32_t sequence)
{
    return Net_SendPiece(nullptr, slot, type, 0, 0, 0, sequence);
}

void SendFlags(NetStateRecord& s, int32_t slot, int32_t sequence)
{
    Net_SendPiece(s.pieceFlags.data(), slot, NET_RESEND, kNetPieceSize, 0, 0, sequence);
}

// The session says this machine is out of the game (the host put it out, or it was cut
// off from everyone): nothing more can come, and no world of its own is played on.
void SessionLost(NetStateRecord& s)
{
    s.abort = 1;
    s.lost = 1;
    const platform::net::Reason why = s.session ? s.session->Out() : platform::net::Reason::None;
    s.lostWhy = why == platform::net::Reason::None ? platform::net::Reason::Lost : why;
}

// True when the wait for a silent peer is over: the player pressed Esc at the box, or
// the box is suppressed and the peer has been silent past the limit. Sets the abort flag.
bool SilenceEnds(NetStateRecord& s, uint32_t now, uint32_t since)
{
    // Every pass of the block loops comes here: the stop request ends the wait.
    platform::CheckGameStop();
    const auto silent = static_cast<int32_t>(now - since);
    if (silent < static_cast<int32_t>(kNetTimeoutTicks))
        return false;
    if (s.boxSuppressed ? silent >= static_cast<int32_t>(kNetSuppressedLimitTicks) : Net_TimeoutBox() == 1) {
        s.abort = 1;
        return true;
    }
    return false;
}

// True while this machine judges the players it waits on: it serves, the mission is
// not loading, and the slot is another player's.
bool Judging(const NetStateRecord& s, int32_t slot)
{
    return s.server && !s.boxSuppressed && s.stallLimitTicks != 0 && ValidSlot(slot) && slot != SlotOf(s, s.localId);
}

// A pass of a block loop on the slot at `now`. One this late after the one before: this
// machine stood still itself (stopped, its lid closed, no processor). The wait on the
// other player counts only the time it was looking, beyond a tenth of the time-out. The
// server charges the time to that player's pace too (NetPace_Pass); true when it did.
bool Looked(NetStateRecord& s, NetWaitPass& pass, int32_t slot, uint32_t now, uint32_t& since)
{
    const int32_t still = static_cast<int32_t>(now - pass.previous) - static_cast<int32_t>(kNetTimeoutTicks / 10);
    if (still > 0)
        since += static_cast<uint32_t>(still);
    if (Judging(s, slot))
        return NetPace_Pass(s.pace, pass, slot, now);
    pass.previous = now;
    return false;
}

// After a poll: whether it took words of a player other than the slot waited on.
void Polled(const NetStateRecord& s, NetWaitPass& pass, int32_t slot)
{
    pass.others = (s.pollSenders & ~(ValidSlot(slot) ? 1u << slot : 0u)) != 0;
}

// The server does not wait on one player's exchange past the time-out, nor on one that
// holds the mission under half its pace: a player whose session still answers but
// whose game has stopped taking part, or answers just inside the time-out, would stall
// everyone. It is dropped from the session as a silent one would be. The pace is
// looked at again only when a pass charged something. True when it was dropped.
bool StalledPeer(NetStateRecord& s, int32_t slot, uint32_t now, uint32_t since, bool charged)
{
    if (!Judging(s, slot))
        return false;
    const bool silent = static_cast<int32_t>(now - since) >= static_cast<int32_t>(s.stallLimitTicks);
    if (!silent && !(charged && NetPace_Holding(s.pace, slot, now)))
        return false;
    Net_DropPeer(slot, silent ? platform::net::Reason::Silent : platform::net::Reason::Pace);
    return true;
}

// Nothing came in: the wait leaves the processor to the other players until something
// may have arrived, at most a millisecond, well inside a tick.
void Idle(NetStateRecord& s)
{
    if (s.session)
        s.session->Wait(1);
}

constexpr std::array kNetHeaderFields = {
    Fields_At<&NetHeader::reserved>(0),    Fields_At<&NetHeader::type>(4),        Fields_At<&NetHeader::dataSize>(8),
    Fields_At<&NetHeader::pieceCount>(12), Fields_At<&NetHeader::pieceIndex>(16), Fields_At<&NetHeader::senderSlot>(20),
    Fields_At<&NetHeader::sequence>(24)};
static_assert(Fields_Cover(kNetHeaderFields, kNetHeaderSize));

}  // namespace

void NetHeader_Write(std::span<uint8_t, kNetHeaderSize> out, const NetHeader& h)
{
    Fields_Write(kNetHeaderFields, h, out);
}

NetHeader NetHeader_Read(std::span<const uint8_t, kNetHeaderSize> in)
{
    NetHeader h;
    Fields_Read(kNetHeaderFields, in, h);
    return h;
}

bool NetHeader_Check(const NetHeader& h, size_t messageLength)
{
    if (messageLength < static_cast<size_t>(kNetHeaderSize) || h.dataSize < 0 || h.dataSize > kNetPieceSize ||
        static_cast<size_t>(h.dataSize) != messageLength - kNetHeaderSize)
        return false;
    switch (h.type) {
    case NET_ACK:
    case NET_POLL:
        return h.dataSize == 0;
    case NET_RESEND:
        return h.dataSize == kNetPieceSize;
    default:
        break;
    }
    if (h.pieceCount < 1 || h.pieceCount > kNetMaxPieces || h.pieceIndex < 0 || h.pieceIndex >= h.pieceCount ||
        h.dataSize < 1)
        return false;
    // Every piece but the last is full.
    return h.pieceIndex == h.pieceCount - 1 || h.dataSize == kNetPieceSize;
}

NetStateRecord& Net_State()
{
    return boundState ? *boundState : programState;
}

void Net_BindState(NetStateRecord* state)
{
    boundState = state;
}

int32_t Net_Init()
{
    Net_State().installed = 1;
    Net_ResetSequences();
    return 1;
}

void Net_Close() {}

void Net_Idle() {}

void Net_ResetSequences()
{
    NetStateRecord& s = Net_State();
    s.sendSequence.fill(kNetFirstSequence);
    s.receiveSequence.fill(kNetFirstSequence);
    NetPace_Reset(s.pace);
}

void Net_SetSession(platform::net::Session* session, uint32_t localId)
{
    NetStateRecord& s = Net_State();
    s.session = session;
    s.localId = localId;
}

void Net_SetPlayers(NetPlayer* players)
{
    Net_State().players = players;
}

void Net_AllocBuffer(int32_t size)
{
    NetStateRecord& s = Net_State();
    s.buffer.assign(static_cast<size_t>(std::max<int32_t>(size, 0)), 0);
}

int32_t Net_SendPiece(const void* data, int32_t slot, int32_t type, int32_t size, int32_t pieceCount,
                      int32_t pieceIndex, int32_t sequence)
{
    NetStateRecord& s = Net_State();
    if (!s.session || size < 0 || static_cast<size_t>(kNetHeaderSize) + static_cast<size_t>(size) > s.buffer.size())
        return -1;
    platform::net::PlayerId to = platform::net::kAllPlayers;
    if (slot != -1) {
        if (!ValidSlot(slot) || !s.players || !s.players[slot].present || s.players[slot].id == 0)
            return -1;
        to = s.players[slot].id;
    }
    NetHeader h{0, type, size, pieceCount, pieceIndex, Net_GetLocalSlot(), sequence};
    NetHeader_Write(std::span<uint8_t, kNetHeaderSize>(s.buffer.data(), kNetHeaderSize), h);
    if (size > 0) {
        if (data)
            std::memcpy(s.buffer.data() + kNetHeaderSize, data, static_cast<size_t>(size));
        else
            std::memset(s.buffer.data() + kNetHeaderSize, 0, static_cast<size_t>(size));
    }
    std::span<const uint8_t> message(s.buffer.data(), static_cast<size_t>(kNetHeaderSize + size));
    for (int32_t attempt = 0; attempt < kNetSendAttempts; ++attempt) {
        platform::net::Result r = s.session->Send(to, message);
        if (r == platform::net::Result::Ok)
            return 0;
        if (r == platform::net::Result::Closed)
            SessionLost(s);
        // The session no longer has the player: its slot goes now, before the
        // session's notice comes round, so that nothing more is tried with it.
        if (r == platform::net::Result::NoSuchPlayer && slot != -1 && slot != Net_GetLocalSlot())
            Net_DropPlayer(slot);
        if (r != platform::net::Result::Busy)
            return -1;
        platform::CheckGameStop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

int32_t Net_Poll(NetHeader* header, int32_t* senderSlot, std::span<const uint8_t>* data)
{
    NetStateRecord& s = Net_State();
    if (!s.session || s.buffer.size() < static_cast<size_t>(kNetHeaderSize))
        return 0;
    s.pollSenders = 0;
    for (int n = 0; n < kPollDrops; ++n) {
        platform::net::Received r = s.session->Receive(s.buffer);
        if (r.result == platform::net::Result::Closed)
            SessionLost(s);
        // Whose words took this poll's time, kept or not.
        if (const int32_t from = SlotOf(s, r.from);
            from >= 0 && (r.result == platform::net::Result::Ok || r.result == platform::net::Result::TooLarge))
            s.pollSenders |= 1u << from;
        if (r.result != platform::net::Result::Ok) {
            if (r.result == platform::net::Result::TooLarge)
                continue;  // dropped by the session: too big to be ours
            return 0;
        }
        if (r.from == platform::net::kSystemSender) {
            // A system message is consumed here. A player the session has dropped
            // leaves its slot at once, so that no wait is kept for it.
            if (r.size == platform::net::kSysDestroySize &&
                Bytes_GetLe<int32_t>(s.buffer.data()) == static_cast<int32_t>(platform::net::kSysDestroyPlayer)) {
                const int32_t gone = SlotOf(s, static_cast<uint32_t>(Bytes_GetLe<int32_t>(s.buffer.data() + 4)));
                if (gone >= 0 && gone != Net_GetLocalSlot())
                    Net_DropPlayer(gone);
            }
            return 0;
        }
        if (r.to != s.localId && r.to != platform::net::kAllPlayers)
            continue;
        // Only players admitted to the slots may speak; the header must hold together.
        int32_t sender = SlotOf(s, r.from);
        if (sender < 0 || r.size < static_cast<size_t>(kNetHeaderSize))
            continue;
        NetHeader h = NetHeader_Read(std::span<const uint8_t, kNetHeaderSize>(s.buffer.data(), kNetHeaderSize));
        if (!NetHeader_Check(h, r.size))
            continue;
        if (header)
            *header = h;
        if (senderSlot)
            *senderSlot = sender;
        if (data)
            *data = std::span<const uint8_t>(s.buffer.data() + kNetHeaderSize, static_cast<size_t>(h.dataSize));
        return 1;
    }
    return 0;
}

int32_t Net_SendBlock(const void* data, int32_t slot, int32_t size, int32_t type)
{
    NetStateRecord& s = Net_State();
    if (s.abort || !ValidSlot(slot) || size < 0 || (size > 0 && !data))
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int32_t seq = s.sendSequence[static_cast<size_t>(slot)] + 1;
    // An empty block travels as one byte; it is a zero byte, never read from the caller.
    static constexpr uint8_t kEmpty = 0;
    if (size == 0) {
        bytes = &kEmpty;
        size = 1;
    }
    const int32_t pieces = size / kNetPieceSize + (size % kNetPieceSize ? 1 : 0);
    if (pieces > kNetMaxPieces)
        return 0;
    std::fill_n(s.pieceFlags.begin(), pieces, uint8_t{0});
    s.boxShown = 0;

    uint32_t now = Timer_GetTicks();
    uint32_t pollTime = now;
    bool polling = true;
    uint32_t lastSent = now;
    NetWaitPass pass{now};
    int32_t result = 0;
    for (;;) {
        now = Timer_GetTicks();
        const bool charged = Looked(s, pass, slot, now, lastSent);
        bool sent = false;
        // a. The first piece not yet sent (or asked for again).
        auto first = std::find(s.pieceFlags.begin(), s.pieceFlags.begin() + pieces, uint8_t{0});
        if (first != s.pieceFlags.begin() + pieces) {
            auto index = static_cast<int32_t>(first - s.pieceFlags.begin());
            int32_t length = index == pieces - 1 ? size - index * kNetPieceSize : kNetPieceSize;
            lastSent = now;
            if (Net_SendPiece(bytes + static_cast<size_t>(index) * kNetPieceSize, slot, type, length, pieces, index,
                              seq) != 0)
                return 0;  // the player cannot be reached (left, or never drains)
            *first = 1;
            result = index + 1;
            sent = true;
        }
        // b. Polls every few ticks, except between a resend request and the moment all
        //    pieces are out again.
        if (polling && now - pollTime >= kNetPollTicks) {
            if (SendControl(NET_POLL, slot, seq) != 0)
                return 0;  // the player has left since the piece went out
            pollTime = now;
        } else if (!polling && first == s.pieceFlags.begin() + pieces) {
            polling = true;
            pollTime = now;
        }
        // c. Time-out.
        if (StalledPeer(s, slot, now, lastSent, charged) || SilenceEnds(s, now, lastSent))
            return 0;
        // d. One message.
        NetHeader h;
        int32_t sender = 0;
        std::span<const uint8_t> in;
        const int32_t polled = Net_Poll(&h, &sender, &in);
        Polled(s, pass, slot);
        if (!Present(s, slot) || s.abort)
            return 0;  // left while we waited, or this machine is out of the game
        if (!polled) {
            if (!sent)
                Idle(s);
            continue;
        }
        if (h.type == NET_ACK && sender == slot && h.sequence == seq) {
            s.sendSequence[static_cast<size_t>(slot)] = seq;
            return result;
        }
        if (h.type == NET_RESEND && sender == slot) {
            for (int32_t i = 0; i < pieces; ++i)
                s.pieceFlags[static_cast<size_t>(i)] = in[static_cast<size_t>(i)] ? 1 : 0;
            polling = false;
        } else if (h.type == NET_POLL || h.type == NET_RESEND) {
            // Asks about a block already taken in: its acknowledgement was lost.
            if (s.receiveSequence[static_cast<size_t>(sender)] >= h.sequence)
                SendControl(NET_ACK, sender, h.sequence);
        }
    }
}

int32_t Net_ReceiveBlock(void* buffer, int32_t bufferSize, int32_t* size, int32_t* slot, int32_t* type,
                         int32_t wanted)
{
    NetStateRecord& s = Net_State();
    if (s.abort)
        return 1;
    const int32_t awaited = slot ? *slot : -1;
    // A player who has left (or no one left to hear from) is not waited for.
    auto abandoned = [&](int32_t blockSender) {
        return awaited == -1 ? !AnyoneElse(s) || (blockSender >= 0 && !Present(s, blockSender))
                             : !Present(s, awaited);
    };
    if (abandoned(-1))
        return 1;
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t room = out ? std::max<int32_t>(bufferSize, 0) : INT64_MAX;
    std::fill(s.pieceFlags.begin(), s.pieceFlags.end(), uint8_t{0});
    std::fill(s.pieceSizes.begin(), s.pieceSizes.end(), 0);
    s.boxShown = 0;

    int32_t pieces = 0;      // piece count of the block being gathered, 0 before its first piece
    int32_t received = 0;    // distinct pieces in
    int32_t blockSender = -1;
    int32_t blockSeq = 0;
    int32_t blockType = 0;
    int32_t lastSeq = 0;
    uint32_t now = Timer_GetTicks();
    uint32_t lastHeard = now;
    NetWaitPass pass{now};
    bool charged = false;
    for (;;) {
        uint32_t window = now + 1;
        while (static_cast<int32_t>(now - window) <= 0) {
            NetHeader h;
            int32_t sender = 0;
            std::span<const uint8_t> in;
            const int32_t polled = Net_Poll(&h, &sender, &in);
            Polled(s, pass, awaited);
            if (abandoned(blockSender) || s.abort)
                return 1;
            if (polled) {
                const int32_t expected = s.receiveSequence[static_cast<size_t>(sender)] + 1;
                const bool fromAwaited = awaited == -1 || sender == awaited;
                // Only the player waited for ends the silence: others' traffic must
                // not keep a wait for someone else alive.
                if (fromAwaited) {
                    lastHeard = now + 1;
                    window = now + 2;
                    s.boxShown = 0;
                }
                lastSeq = h.sequence;
                if (h.type == wanted && h.type != NET_POLL && h.type != NET_RESEND && h.type != NET_ACK &&
                    fromAwaited && h.sequence == expected &&
                    (pieces == 0 || (sender == blockSender && h.pieceCount == pieces)) &&
                    static_cast<int64_t>(h.pieceIndex) * kNetPieceSize + h.dataSize <= room) {
                    auto index = static_cast<size_t>(h.pieceIndex);
                    if (!s.pieceFlags[index]) {
                        s.pieceFlags[index] = 1;
                        ++received;
                    }
                    s.pieceSizes[index] = h.dataSize;
                    pieces = h.pieceCount;
                    blockSender = sender;
                    blockSeq = h.sequence;
                    blockType = h.type;
                    if (out)
                        std::memcpy(out + index * kNetPieceSize, in.data(), in.size());
                } else if (h.type == NET_POLL) {
                    // The flags describe the block being gathered: only its sender
                    // (or one who could be it) gets them. Another player's new block
                    // waits for its turn unanswered.
                    if (s.receiveSequence[static_cast<size_t>(sender)] >= h.sequence)
                        SendControl(NET_ACK, sender, h.sequence);
                    else if (fromAwaited && (pieces == 0 || sender == blockSender))
                        SendFlags(s, sender, h.sequence);
                }
            }
            if (pieces > 0 && received == pieces) {
                int64_t total = 0;
                for (int32_t i = 0; i < pieces; ++i)
                    total += s.pieceSizes[static_cast<size_t>(i)];
                if (size)
                    *size = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
                if (slot)
                    *slot = blockSender;
                if (type)
                    *type = blockType;
                SendControl(NET_ACK, blockSender, blockSeq);
                s.receiveSequence[static_cast<size_t>(blockSender)] = blockSeq;
                return 0;
            }
            if ((awaited != -1 && StalledPeer(s, awaited, now, lastHeard, charged)) || SilenceEnds(s, now, lastHeard))
                return 1;
            if (!polled)
                Idle(s);
            now = Timer_GetTicks();
            charged = Looked(s, pass, awaited, now, lastHeard);
        }
        // A tick or two of silence in the middle of a block: ask for what is missing.
        if (pieces > 0)
            SendFlags(s, blockSender, lastSeq);
    }
}

void Net_NoteFrame(uint32_t paceMicros)
{
    NetStateRecord& s = Net_State();
    if (s.server && !s.boxSuppressed)
        NetPace_Frame(s.pace, Timer_GetTicks(), paceMicros);
}

int32_t Net_FindPlayer(uint32_t id)
{
    int32_t slot = SlotOf(Net_State(), id);
    return slot < 0 ? 0 : slot;
}

int32_t Net_GetLocalSlot()
{
    const NetStateRecord& s = Net_State();
    if (!s.installed)
        return 0;
    return SlotOf(s, s.localId);
}

void Net_SetServer(int32_t flag)
{
    Net_State().server = flag;
}

int32_t Net_IsServer()
{
    return Net_State().server;
}

void Net_SetServerSlot(int32_t slot)
{
    NetStateRecord& s = Net_State();
    s.serverSlot = s.server ? Net_GetLocalSlot() : slot;
}

int32_t Net_GetServerSlot()
{
    return Net_State().serverSlot;
}

void Net_DropPlayer(int32_t slot)
{
    NetStateRecord& s = Net_State();
    if (!ValidSlot(slot) || !s.players)
        return;
    s.players[slot].present = 0;
    if (slot != s.serverSlot)
        return;
    int32_t next = 0;
    while (next < kNetSlots && !s.players[next].present)
        ++next;
    if (next < kNetSlots && next == Net_GetLocalSlot())
        Net_SetServer(1);
    Net_SetServerSlot(next);
}

void Net_DropPeer(int32_t slot, platform::net::Reason why)
{
    NetStateRecord& s = Net_State();
    if (!Present(s, slot) || slot == Net_GetLocalSlot())
        return;
    if (s.session)
        s.session->Drop(s.players[slot].id, why);
    Net_DropPlayer(slot);
}

void Net_RemovePlayer(int32_t slot)
{
    NetStateRecord& s = Net_State();
    if (ValidSlot(slot) && s.players)
        s.players[slot].present = 0;
    Net_DropPlayer(slot);
}

int32_t Net_CountPlayers()
{
    const NetStateRecord& s = Net_State();
    if (!s.players)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < kNetSlots; ++i)
        n += s.players[i].present ? 1 : 0;
    return n;
}

int32_t Net_TimeoutBox()
{
    NetStateRecord& s = Net_State();
    if (s.boxSuppressed)
        return 0;
    if (s.timeoutBox) {
        s.timeoutBox(kBoxLines);
    } else if (!s.boxShown) {
        std::fprintf(stderr, "%s: %s. %s\n", kBoxLines[0], kBoxLines[1], kBoxLines[2]);
    }
    s.boxShown = 1;
    return s.escapeHeld && s.escapeHeld() ? 1 : 0;
}

int32_t Net_PackRuns(std::span<const uint8_t> source, std::span<uint8_t> destination)
{
    const size_t n = source.size();
    if (n > UINT32_MAX || destination.size() < 8)
        return -1;
    size_t at = 0;
    auto room = [&](size_t bytes) { return destination.size() - at >= bytes; };
    auto put = [&](uint8_t b) { destination[at++] = b; };
    for (int i = 0; i < 4; ++i)
        put(static_cast<uint8_t>(n >> (8 * i)));
    size_t i = 0;
    while (i < n) {
        const uint8_t b = source[i];
        if (b != 0x00 && b != 0xFF) {
            // A stretch of literals goes out in one copy.
            size_t end = i + 1;
            while (end < n && source[end] != 0x00 && source[end] != 0xFF)
                ++end;
            if (!room(end - i + 4))
                return -1;
            std::memcpy(destination.data() + at, source.data() + i, end - i);
            at += end - i;
            i = end;
            continue;
        }
        size_t run = 1;
        while (i + run < n && source[i + run] == b && run < 65535)
            ++run;
        if (run < 256) {
            if (!room(2 + 4))
                return -1;
            put(b);
            put(static_cast<uint8_t>(run));
        } else {
            if (!room(4 + 4))
                return -1;
            put(b);
            put(0);
            put(static_cast<uint8_t>(run));
            put(static_cast<uint8_t>(run >> 8));
        }
        i += run;
    }
    for (int k = 0; k < 4; ++k)
        put(0);
    if (at > INT32_MAX)
        return -1;
    return static_cast<int32_t>(at);
}

int32_t Net_UnpackRuns(std::span<const uint8_t> packed, std::span<uint8_t> destination)
{
    if (packed.size() < 4)
        return -1;
    const uint32_t length = static_cast<uint32_t>(Bytes_GetLe<int32_t>(packed.data()));
    if (length > destination.size() || length > INT32_MAX)
        return -1;
    size_t pos = 4;
    size_t out = 0;
    for (;;) {
        if (pos >= packed.size())
            return -1;  // no end marker
        const uint8_t b = packed[pos++];
        if (b != 0x00 && b != 0xFF) {
            if (out >= length)
                return -1;
            destination[out++] = b;
            continue;
        }
        if (pos >= packed.size())
            return -1;
        size_t run = packed[pos++];
        if (run == 0) {
            if (packed.size() - pos < 2)
                return -1;
            run = static_cast<size_t>(packed[pos] | (packed[pos + 1] << 8));
            pos += 2;
            if (run == 0)
                break;
        }
        if (run > length - out)
            return -1;
        std::memset(destination.data() + out, b, run);
        out += run;
    }
    return out == length ? static_cast<int32_t>(out) : -1;
}
