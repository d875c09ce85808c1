/*
 * Builds and checks the loader's packets and data blocks byte by byte, low byte first, so the wire
 * layout depends neither on struct padding nor on the host's byte order. MakeIapPacket fills the
 * fields, SealIapPacket adds check and CRC, and IapPacketBytes lays them out; ReadIapPacket undoes
 * this on the receiving side. A change of layout has to be made in both directions.
 */
#include "lighting3/IapPacket.h"

#include <cstring>

namespace {

constexpr uint8_t kRangeLength = 12;

void Put16(uint8_t* at, uint16_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

uint16_t Crc16Xmodem(const uint8_t* data, size_t size)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc = static_cast<uint16_t>(crc ^ data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

IapPacket MakeIapPacket(IapCommand command, uint8_t part, uint32_t start, uint32_t end)
{
    IapPacket packet = {};
    packet.Command = command;
    // Connect and Run drop whatever part and addresses were passed, so their unsent fields stay
    // zero.
    const bool range = command == IapErase || command == IapWrite;
    packet.Length = range ? kRangeLength : 0;
    packet.Part = command == IapWrite ? part : 0;
    packet.Start = range ? start : 0;
    packet.End = range ? end : 0;
    SealIapPacket(packet);
    return packet;
}

void SealIapPacket(IapPacket& packet)
{
    packet.CommandCheck = static_cast<uint16_t>(~packet.Command);
    if (packet.Length == 0)
        return;
    // The CRC covers its own field, so that must be zero before the bytes are laid out;
    // ReadIapPacket clears the same two bytes.
    packet.Crc = 0;
    uint8_t bytes[16];
    IapPacketBytes(packet, bytes);
    packet.Crc = Crc16Xmodem(bytes + 4, packet.Length);
}

size_t IapPacketBytes(const IapPacket& packet, uint8_t out[16])
{
    memset(out, 0, 16);
    Put16(out, packet.Command);
    Put16(out + 2, packet.CommandCheck);
    out[4] = packet.Length;
    out[5] = packet.Part;
    Put16(out + 6, packet.Crc);
    Put32(out + 8, packet.Start);
    Put32(out + 12, packet.End);
    // The fields past Length are not sent.
    return packet.Length <= kRangeLength ? size_t(packet.Length) + 4 : 16;
}

bool ReadIapPacket(const uint8_t* data, size_t size, IapPacket& packet)
{
    if (size != 4 && size != 16)
        return false;
    packet = {};
    packet.Command = Get16(data);
    packet.CommandCheck = Get16(data + 2);
    // ~ works on int, so the cast is needed: ~0x8101 is 0xFFFF7EFE, and only its low half 0x7EFE
    // can equal the 16-bit check.
    if (packet.CommandCheck != static_cast<uint16_t>(~packet.Command))
        return false;
    if (size == 4)
        return true;
    packet.Length = data[4];
    packet.Part = data[5];
    packet.Crc = Get16(data + 6);
    packet.Start = Get32(data + 8);
    packet.End = Get32(data + 12);
    if (packet.Length != kRangeLength)
        return false;
    uint8_t body[kRangeLength];
    memcpy(body, data + 4, sizeof body);
    // The body starts at packet byte 4, so these are bytes 6 and 7, the CRC field.
    body[2] = body[3] = 0;
    return Crc16Xmodem(body, sizeof body) == packet.Crc;
}

void MakeIapBlock(const uint8_t* data, size_t size, uint8_t out[kIapBlockSize])
{
    // Bytes past 128 are dropped; size 0 gives a block of FF and never touches data.
    const size_t n = size < kIapBlockData ? size : kIapBlockData;
    memset(out, 0xFF, kIapBlockData);
    if (n)
        memcpy(out, data, n);
    Put16(out + kIapBlockData, Crc16Xmodem(out, kIapBlockData));
}

bool IapBlockChecks(const uint8_t block[kIapBlockSize])
{
    return Crc16Xmodem(block, kIapBlockData) == Get16(block + kIapBlockData);
}
