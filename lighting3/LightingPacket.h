// Frames exchanged with the framed lighting controller over I2C:
//   FF AA 00 00 '1' '.' '0' 00 command len-hi len-lo payload... FF 55
// Standard C++ only, so the frame code also builds natively (fuzzing).
#pragma once
#include <cstddef>
#include <cstdint>

// A frame is this many bytes longer than its payload.
constexpr int kLightingFrameOverhead = 13;
// Largest payload whose frame length still fits the 16-bit length field.
constexpr int kLightingMaxPayload = 0xFFFF - kLightingFrameOverhead;
// Most payload bytes a parser stores; edition 3 and edition 2 differ.
constexpr int kLightingPayloadCap = 535;
constexpr int kLightingPayloadCap2 = 537;
// Edition 2 always scans one controller state block of this size.
constexpr size_t kLightingReplyBlock = 413;

// One frame. After building, Buffer holds the whole frame and Length its size;
// after parsing, Buffer holds the payload and Length the announced payload
// length. Buffer is owned: release it with FreeLightingPacket.
struct LightingPacket {
    uint8_t Command = 0;
    uint16_t Length = 0;
    uint8_t* Buffer = nullptr;
    uint8_t Header2 = 0;
    uint8_t Header3 = 0;
    uint8_t Version[4] = {};
};

// Builds the frame for a command with payloadLength bytes of payload and
// returns the frame buffer (also in packet->Buffer, size in packet->Length).
// A buffer the record still holds is released first. Returns nullptr and
// leaves the record empty when packet is null, payloadLength is negative or
// above kLightingMaxPayload, the payload is null while payloadLength > 0, or
// memory runs out.
uint8_t* BuildLightingPacket(LightingPacket* packet, int32_t payloadLength, uint8_t command,
                             const uint8_t* payload);

// Releases the buffer, if any, and sets it to null. Null packet: no effect.
void FreeLightingPacket(LightingPacket* packet);

// Edition 3: scans at most count reply bytes for a frame and stores up to
// kLightingPayloadCap payload bytes. Returns 1 when a complete frame was
// found: the record then holds command, announced length, payload (a buffer
// of the announced length; bytes past the cap are zero), header bytes and
// version. Otherwise 0; the record then holds what the last partial frame
// left (Length 0 after a restart), still to be released. A buffer the record
// held before is released first. Null packet or null reply: 0.
int ParseLightingPacket(LightingPacket* packet, const uint8_t* reply, size_t count);

// Edition 2: as above, but always scans kLightingReplyBlock bytes (reply must
// hold that many) and stores up to kLightingPayloadCap2 payload bytes.
int ParseLightingPacket2(LightingPacket* packet, const uint8_t* reply);
