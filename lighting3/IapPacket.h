// The update loader's commands and data blocks (device 0x90, no register):
// a 4-byte Connect or Run, a 16-byte Erase or Write with its address range,
// and 130-byte blocks of 128 image bytes with their CRC. Window-free: the
// simulated loader reads the same packets.
#pragma once
#include <cstddef>
#include <cstdint>

enum IapCommand : uint16_t {
    IapConnect = 0x8101,
    IapRun = 0x8102, // leave the loader and start the application
    IapErase = 0x8103,
    IapWrite = 0x8104, // followed by data blocks
};

// The first word of the loader's 4-byte acknowledgement.
constexpr uint16_t kIapAccepted = 0x5A01;
constexpr uint16_t kIapRefused = 0x5A02;
constexpr uint16_t kIapRejected = 0x5A03; // a packet that does not check
constexpr size_t kIapAckSize = 4;

constexpr size_t kIapBlockData = 128;
constexpr size_t kIapBlockSize = kIapBlockData + 2;

struct IapPacket {
    uint16_t Command;
    uint16_t CommandCheck; // ~Command
    uint8_t Length;        // 0 for Connect and Run, 12 for Erase and Write
    uint8_t Part;          // Write: the image part; otherwise 0
    uint16_t Crc;          // of bytes 4 to 4 + Length - 1 with this field zero
    uint32_t Start;
    uint32_t End; // inclusive
};

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection.
uint16_t Crc16Xmodem(const uint8_t* data, size_t size);

// A packet with its check and CRC filled in.
IapPacket MakeIapPacket(IapCommand command, uint8_t part = 0, uint32_t start = 0, uint32_t end = 0);
// Fills CommandCheck and, when Length is not 0, Crc.
void SealIapPacket(IapPacket& packet);
// The bytes as sent (little-endian); returns their count, Length + 4.
size_t IapPacketBytes(const IapPacket& packet, uint8_t out[16]);
// A received packet of size bytes; false when its size, check or CRC does
// not hold.
bool ReadIapPacket(const uint8_t* data, size_t size, IapPacket& packet);

// size (at most 128) image bytes, padded with FF to 128, then their CRC low
// byte first. Erased flash reads FF, so the padding leaves it as it was.
void MakeIapBlock(const uint8_t* data, size_t size, uint8_t out[kIapBlockSize]);
// True when a received block's CRC holds.
bool IapBlockChecks(const uint8_t block[kIapBlockSize]);

// The acknowledgement word of a 4-byte answer.
inline uint16_t IapAckWord(const uint8_t* ack) { return static_cast<uint16_t>(ack[0] | ack[1] << 8); }
