/*
 * Plays one frame of the mission, alone or together with other machines. The server moves its own
 * part first, then sends the whole world to each client in turn and reads the reply into the
 * tables; a client takes the world, moves its part and sends the result back. Each send on one
 * side has its receive on the other, and that order must be kept on both. A wish to leave rides in
 * the last block of these packets, and NetNodes carries it to the next frame, where a quit table
 * tells the clients who goes and who serves next.
 */
#include "game/qjnet/framesync.h"

#include <algorithm>
#include <vector>

#include "engine/error/error.h"
#include "engine/network/network.h"
#include "game/cost/buy.h"
#include "game/main/control.h"
#include "game/main/digest.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/object/object.h"
#include "game/object/update.h"
#include "game/qjnet/qjnet.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/viewstate.h"
#include "game/terain/grids.h"

GameNetNodeState NetNodes{};

namespace {

constexpr const char* kSyncModule = "..\\qjnet\\qjnet";

bool SyncSlot(int32_t slot) { return slot >= 0 && slot < kNetSlots; }

bool SlotPresent(int32_t slot) { return SyncSlot(slot) && NetPlayers[static_cast<size_t>(slot)].present != 0; }

// One buffer serves both sending and receiving, so a received packet must be read before the next
// world is built.
std::vector<uint8_t>& PacketBuffer()
{
    static std::vector<uint8_t> buffer(kGameNetPacketBuffer);
    return buffer;
}

void LocalInput(int32_t player)
{
    Cost_BuyAtCursor(Game.PlayerNo);
    Mouse_MapInput(ViewState.pointerX, ViewState.pointerZ, MouseButtons, MouseRightClicks, player);
    Control_FrameInput();
}

// Builds and sends the world with the last block; false when it did not go.
bool SendWorld(int32_t slot, int32_t lastType, uint8_t lastFlag)
{
    std::vector<uint8_t>& buffer = PacketBuffer();
    const int32_t length = GameNet_BuildWorld(buffer, lastType, lastFlag);
    if (length < 0) {
        Error_Handler("World packet too large to build", 0, ERROR_PLACE(kSyncModule));
        return false;
    }
    return Net_SendBlock(buffer.data(), slot, length, kWorldMessage) != 0;
}

// Takes a world packet from the slot into the tables; the last block's flag, or 0
// when nothing usable came.
uint8_t ReceiveWorld(int32_t slot, int32_t lastType, bool* received)
{
    std::vector<uint8_t>& buffer = PacketBuffer();
    int32_t size = 0, from = slot, type = 0;
    *received = Net_ReceiveBlock(buffer.data(), static_cast<int32_t>(buffer.size()), &size, &from, &type,
                                 kWorldMessage) == 0;
    // A packet without a leave flag also ends in 0, so received is what tells the client whether a
    // reply is due.
    if (!*received)
        return 0;
    uint8_t flag = 0;
    int32_t wrong = 0;
    // The server takes back from a client no more than the client's frame may change.
    const int32_t sender = Net_IsServer() && SyncSlot(slot) ? slot : -1;
    const WorldRead r = GameNet_ReadWorld(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(size)), lastType,
                                          &flag, &wrong, sender);
    for (int32_t i = 0; i < wrong; ++i)
        Error_Handler("Wrong type in decompession", 0, ERROR_PLACE(kSyncModule));
    // The digest is taken at once, before input, movement or another client's reply changes the
    // tables just read.
    if (r == WorldRead::Ok && NetWorldNotes.keep) {
        if (!Net_IsServer()) {
            NetWorldNotes.taken = GameNet_WorldDigest();
            NetWorldNotes.took = 1;
        } else if (SyncSlot(slot)) {
            NetWorldNotes.back[static_cast<size_t>(slot)] = GameNet_WorldDigest();
            NetWorldNotes.backFrom[static_cast<size_t>(slot)] = 1;
        }
    }
    // Refused whole, like every malformed message; the tables stay as they were.
    if (r == WorldRead::Damaged)
        GameNet_BadPacket(from, "Compressed packet gave an error decompressing");
    if (r == WorldRead::Malformed)
        GameNet_BadPacket(from, "Malformed world packet ignored");
    if (r == WorldRead::NotItsOwn)
        GameNet_BadPacket(from, "World packet that takes another player's units ignored");
    // Any set flag becomes 1, because the leave tables are compared with exactly 1. A refused
    // packet counts as no wish to leave.
    return r == WorldRead::Ok && flag != 0 ? 1 : 0;
}

// This machine leaves: every other player goes and the mission ends.
void LeaveMission(int32_t local)
{
    for (int32_t s = 0; s < kNetSlots; ++s)
        if (s != local && SlotPresent(s))
            Net_RemovePlayer(s);
    GameNet_ResetNodes();
    // Must come after GameNet_ResetNodes, which sets MissionEnd back to 0.
    MissionEnd = 1;
}

void DropLeavers()
{
    for (int32_t s = 0; s < kNetSlots; ++s)
        if (NetNodes.quit.leaving[static_cast<size_t>(s)] == 1)
            Net_RemovePlayer(s);
}

// Last step of a network frame, since the abort may come up during the exchange. Setting the
// counts to zero empties the world without touching the rows.
void AbortCheck()
{
    if (Net_State().abort == 0)
        return;
    MissionEnd = 1;
    ObjectCount = 0;
    FxCount = 0;
    ProjectileCount = 0;
    BuildingCount = 0;
    FootprintCount = 0;
}

void ServerFrame(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags)
{
    const int32_t local = Net_GetLocalSlot();
    // The pace the players this frame waits on are judged by.
    Net_NoteFrame(Mission_PaceMicros());
    LocalInput(local);
    if (Game.FrameCount > 2)
        GameNet_ApplyFootprintEvents();
    Object_UpdateAll(local, centreX, centreZ, 448, 448, zoom);
    Object_Compact(Game.PlayerNo);

    // One client at a time: its reply is in the tables before the next world is built, so a client
    // in slot 2 already receives what slot 1 did in this frame.
    for (int32_t s = 0; s < kNetSlots; ++s) {
        NetNodes.nodeFlags[static_cast<size_t>(s)] = 0;
        // Out of the game (learnt on the way, perhaps): nobody is served any more.
        if (s == local || !SlotPresent(s) || Net_State().abort != 0)
            continue;
        // Taken before the exchange, as the reply changes the tables.
        const uint64_t world = NetWorldNotes.keep ? GameNet_WorldDigest() : 0;
        // A client that did not take the world has no reply to wait for.
        if (!SendWorld(s, kBlockLeaving, NetNodes.someoneLeaving))
            continue;
        if (NetWorldNotes.keep) {
            NetWorldNotes.sent[static_cast<size_t>(s)] = world;
            NetWorldNotes.sentTo[static_cast<size_t>(s)] = 1;
        }
        bool received = false;
        NetNodes.nodeFlags[static_cast<size_t>(s)] = ReceiveWorld(s, kBlockOwnLeave, &received);
    }

    QuitTableRecord& quit = NetNodes.quit;
    // Set at the end of the previous frame. The worlds sent above carried the same flag, so the
    // clients now expect the table.
    if (NetNodes.someoneLeaving) {
        const bool leaving = SyncSlot(local) && quit.leaving[static_cast<size_t>(local)] == 1;
        // A successor is named only when the server itself goes: the lowest present slot that
        // stays. With the server in slot 0 and slots 0 and 1 leaving, slot 2 takes over.
        quit.newServer = kNoNewServer;
        if (leaving)
            for (int32_t s = 0; s < kNetSlots; ++s)
                if (quit.leaving[static_cast<size_t>(s)] == 0 && NetPlayers[static_cast<size_t>(s)].present == 1) {
                    quit.newServer = static_cast<uint8_t>(s);
                    break;
                }
        std::array<uint8_t, kQuitTableSize> wire{};
        QuitTable_Write(quit, wire);
        for (int32_t s = 0; s < kNetSlots; ++s) {
            if (s == local || !SlotPresent(s))
                continue;
            if (GameNet_SendPacked(wire.data(), s, static_cast<int32_t>(wire.size()), kQuitTableMessage) == 0)
                continue;
            int32_t size = 0, from = s, type = 0;
            GameNet_ReceivePacked(nullptr, 0, &size, &from, &type, kQuitAckMessage);
        }
        if (leaving)
            LeaveMission(local);
        else
            DropLeavers();
    }

    if (MissionEnd == 0) {
        if (SyncSlot(local))
            NetNodes.nodeFlags[static_cast<size_t>(local)] = static_cast<uint8_t>(leaveFlags & 1);
        // Gathers the wishes for the next frame: a client that asks to leave in frame 10 has its
        // flag put into quit.leaving here, the worlds of frame 11 announce it, and the table of
        // frame 11 removes it.
        NetNodes.someoneLeaving = 0;
        for (int32_t s = 0; s < kNetSlots; ++s) {
            uint8_t& node = NetNodes.nodeFlags[static_cast<size_t>(s)];
            quit.leaving[static_cast<size_t>(s)] = node;
            if (node == 1 && SlotPresent(s))
                NetNodes.someoneLeaving = 1;
            node = 0;
        }
    }
    AbortCheck();
}

void ClientFrame(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags)
{
    NetNodes.ownLeave = static_cast<uint8_t>(leaveFlags & 1);
    const int32_t server = Net_GetServerSlot();
    bool received = false;
    NetNodes.someoneLeaving = ReceiveWorld(server, kBlockLeaving, &received);
    GameNet_ApplyFootprintEvents();
    const int32_t local = Net_GetLocalSlot();
    LocalInput(local);
    Object_UpdateAll(local, centreX, centreZ, 448, 448, zoom);
    Object_Compact(Game.PlayerNo);
    // A server that left before serving this machine waits for no reply; one sent
    // anyway would reach whoever serves next as the answer to its own packet.
    if (received)
        SendWorld(server, kBlockOwnLeave, NetNodes.ownLeave);

    if (NetNodes.someoneLeaving) {
        std::array<uint8_t, kQuitTableSize> wire{};
        int32_t size = 0, from = server, type = 0;
        bool got = GameNet_ReceivePacked(wire.data(), static_cast<int32_t>(wire.size()), &size, &from, &type,
                                               kQuitTableMessage) == 0;
        if (got) {
            // Acknowledged before it is read, so that a malformed table does not leave the server
            // without its answer.
            GameNet_SendPacked(nullptr, server, 0, kQuitAckMessage);
            if (!QuitTable_Read(std::span<const uint8_t>(wire.data(), static_cast<size_t>(size)), NetNodes.quit)) {
                GameNet_BadPacket(from, "Malformed leave table ignored");
                got = false;
            }
        }
        if (got) {
            const QuitTableRecord& quit = NetNodes.quit;
            if (SyncSlot(local) && quit.leaving[static_cast<size_t>(local)] == 1) {
                LeaveMission(local);
            } else {
                // Leavers go first, the old server among them if it leaves, so the test below sees
                // the players who remain.
                DropLeavers();
                // A new server that is not in this machine's game would leave it waiting on nobody.
                if (MissionEnd == 0 && quit.newServer != kNoNewServer && SlotPresent(quit.newServer)) {
                    if (quit.newServer == local) {
                        // FrameSync asks for the role anew each frame, so this machine runs
                        // ServerFrame from the next one; the other clients just change the slot
                        // they exchange with.
                        Net_SetServer(1);
                        Net_SetServerSlot(local);
                    } else {
                        Net_SetServerSlot(quit.newServer);
                    }
                }
            }
        }
        NetNodes.someoneLeaving = 0;
    }
    AbortCheck();
}

void FrameSync(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags)
{
    // Without a network -1 stands for all players, and a leave flag ends the mission in the same
    // frame with no table to agree on.
    if (Game.NetworkOn == 0) {
        Cost_BuyAtCursor(Game.PlayerNo);
        Mouse_MapInput(ViewState.pointerX, ViewState.pointerZ, MouseButtons, MouseRightClicks, -1);
        Control_FrameInput();
        Object_UpdateAll(-1, centreX, centreZ, 448, 448, zoom);
        Object_Compact(-1);
        if ((leaveFlags & 1) != 0)
            MissionEnd = 1;
        return;
    }
    // A machine out of the game plays no frame of its own, nor serves one.
    if (Net_State().abort != 0)
        AbortCheck();
    else if (Net_IsServer())
        ServerFrame(centreX, centreZ, zoom, leaveFlags);
    else
        ClientFrame(centreX, centreZ, zoom, leaveFlags);
}

}  // namespace

uint64_t GameNet_WorldDigest()
{
    // A buffer of its own: the exchange's may hold a packet still to be read.
    static std::vector<uint8_t> packet(kGameNetPacketBuffer);
    // The flag is fixed at 0, so the digest depends on the world and not on somebody's leaving.
    const int32_t n = GameNet_BuildWorld(packet, kBlockLeaving, 0);
    Digest64 d;
    // A world that could not be built has a negative length and is digested as no bytes.
    d.Bytes(packet.data(), static_cast<size_t>(std::max(n, 0)));
    return d.Value();
}

namespace {

void NoteFrameWorld()
{
    if (!NetWorldNotes.keep)
        return;
    NetWorldNotes.world = GameNet_WorldDigest();
    NetWorldNotes.worldNoted = 1;
}

}  // namespace

void GameNet_ResetNodes()
{
    MissionEnd = 0;
    NetNodes.someoneLeaving = 0;
    NetNodes.ownLeave = 0;
    NetNodes.nodeFlags.fill(0);
    NetNodes.quit.leaving.fill(0);
    NetBadPackets.fill(0);
}

void GameNet_ApplyFootprintEvents()
{
    const int32_t count = std::clamp(FootprintCount, 0, kFootprintLogSize);
    int32_t kept = 0;
    // Closes the gaps in place and keeps the order, which matters when the same cells are marked
    // and later unmarked. Events of players 0, 1, 0 and 2 on player 0's machine leave those of 1
    // and 2 and a count of 2.
    for (int32_t i = 0; i < count; ++i)
        if (FootprintLog[static_cast<size_t>(i)].Player != Game.PlayerNo)
            FootprintLog[static_cast<size_t>(kept++)] = FootprintLog[static_cast<size_t>(i)];
    FootprintCount = kept;
    for (int32_t i = 0; i < kept; ++i) {
        const FootprintEvent& e = FootprintLog[static_cast<size_t>(i)];
        if (e.Mode == 0)
            Terrain_MarkBuilding(e.Type, e.CellX, e.CellZ, e.Width, e.Height);
        else
            Terrain_UnmarkBuilding(e.Type, e.CellX, e.CellZ, e.Width, e.Height);
    }
}

// These pointers are the way into the frame functions, which have no name outside, so they must be
// set before the first frame step calls through them.
void QjNet_ProvideCalls()
{
    FrameStep.frameSync = &FrameSync;
    FrameStep.noteFrameWorld = &NoteFrameWorld;
    GameNet_ProvideSetupCalls();
}
