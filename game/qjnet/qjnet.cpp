/*
 * Sends and receives small messages in run-packed form, converts the player slots to and from
 * their wire rows, and counts the unusable packets of each slot. Sending and receiving share one
 * per-thread buffer, so each call overwrites what the last one left there. A message that fails to
 * unpack is charged to its sender, and the sender is dropped once its count reaches the limit.
 */
#include "game/qjnet/qjnet.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/error/error.h"
#include "engine/maths/bytes.h"
#include "engine/maths/fields.h"

namespace {
constexpr const char* kModule = "..\\qjnet\\qjnet";

// One small-message buffer per thread, so that endpoints sharing a process do not
// share it.
std::vector<uint8_t>& SmallBuffer()
{
    thread_local std::vector<uint8_t> buffer(kGameNetSmallBuffer);
    return buffer;
}

// One player's row of the players' table.
constexpr std::array kNetPlayerFields = {Fields_At<&NetPlayer::present>(0), Fields_At<&NetPlayer::id>(4),
                                         Fields_At<&NetPlayer::name>(8)};
static_assert(Fields_Cover(kNetPlayerFields, kNetPlayerWireSize));

}  // namespace

std::array<int32_t, kNetSlots> NetBadPackets{};

// The text is reported before the slot is checked, so a packet with no known sender (slot -1) is
// still logged but counts against nobody.
void GameNet_BadPacket(int32_t slot, const char* what)
{
    Error_Handler(what, 0, ERROR_PLACE(kModule));
    if (slot < 0 || slot >= kNetSlots)
        return;
    int32_t& count = NetBadPackets[static_cast<size_t>(slot)];
    // Equality makes the drop happen once: with a limit of 3 the third bad packet drops the peer,
    // and a fourth just raises the count.
    if (++count == kGameNetBadPacketLimit)
        Net_DropPeer(slot, platform::net::Reason::Refused);
}

void NetPlayers_Write(std::span<const NetPlayer, kNetSlots> players, std::span<uint8_t, kNetPlayersWireSize> out)
{
    for (size_t i = 0; i < players.size(); ++i)
        Fields_Write(kNetPlayerFields, players[i], out.subspan(i * kNetPlayerWireSize).first<kNetPlayerWireSize>());
}

void NetPlayers_Read(std::span<const uint8_t, kNetPlayersWireSize> in, std::span<NetPlayer, kNetSlots> players)
{
    for (size_t i = 0; i < players.size(); ++i) {
        Fields_Read(kNetPlayerFields, in.subspan(i * kNetPlayerWireSize).first<kNetPlayerWireSize>(), players[i]);
        // Whatever the last byte of the name was, it is replaced, so a name that fills its field
        // loses its final character.
        players[i].name.back() = '\0';
    }
}

int32_t GameNet_SendPacked(const void* data, int32_t slot, int32_t size, int32_t type)
{
    // Tested before the data pointer, so a null pointer with size 0 still sends an empty message.
    if (size <= 0)
        return Net_SendBlock(nullptr, slot, 0, type);
    if (!data)
        return 0;
    std::vector<uint8_t>& buffer = SmallBuffer();
    int32_t packed = Net_PackRuns(std::span<const uint8_t>(static_cast<const uint8_t*>(data), static_cast<size_t>(size)),
                                  buffer);
    if (packed < 0) {
        Error_Handler("Packet too large to send packed", 0, ERROR_PLACE(kModule));
        return 0;
    }
    return Net_SendBlock(buffer.data(), slot, packed, type);
}

int32_t GameNet_ReceivePacked(void* dest, int32_t destSize, int32_t* size, int32_t* slot, int32_t* type,
                              int32_t wanted)
{
    std::vector<uint8_t>& buffer = SmallBuffer();
    int32_t got = 0;
    int32_t result = Net_ReceiveBlock(buffer.data(), static_cast<int32_t>(buffer.size()), &got, slot, type, wanted);
    if (result != 0)
        return result;
    int32_t length = 0;
    // A block of 0 or 1 bytes counts as an empty message and leaves dest untouched.
    if (got > 1) {
        // A null dest or a negative destSize becomes an empty span, so the unpacker is given no
        // room to write.
        length = Net_UnpackRuns(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got)),
                                std::span<uint8_t>(static_cast<uint8_t*>(dest), dest ? static_cast<size_t>(std::max(destSize, 0)) : 0));
        if (length < 0) {
            GameNet_BadPacket(slot ? *slot : -1, "Compressed packet gave an error decompressing");
            if (size)
                *size = 0;
            return 1;
        }
    }
    if (size)
        *size = length;
    return result;
}
