/*
 * Wraps a command and its payload into one framed byte block, and finds such a frame again in a
 * reply by stepping through it byte by byte. Both public parsers run the same state machine, with
 * their own scan length and payload cap. A build or parse first frees the buffer the record holds,
 * so one record can be reused, but the caller still has to release the last one.
 */
#include "lighting3/LightingPacket.h"

#include <cstring>
#include <new>

namespace {

const uint8_t kStartByte = 0xFF;
const uint8_t kStartByte2 = 0xAA;
const uint8_t kEndByte = 0xFF;
const uint8_t kEndByte2 = 0x55;
const uint8_t kVersionText[4] = {'1', '.', '0', 0};

enum ScanState {
    kSeekStart,
    kSeekStart2,
    kHeader2,
    kHeader3,
    kVersionAndCommand,
    kLengthHigh,
    kLengthLow,
    kPayload,
    kSeekEnd2,
};

// The one parser behind both editions; they differ only in what they scan
// and how many payload bytes they keep.
int ParseFrame(LightingPacket* packet, const uint8_t* reply, size_t count, int payloadCap)
{
    if (!packet || !reply)
        return 0;
    // Neither reply here nor the payload of a build may point into the record's own buffer, which
    // is deleted before those bytes are read.
    FreeLightingPacket(packet);
    packet->Length = 0;

    int state = kSeekStart;
    int index = 0;
    uint8_t lengthHigh = 0;
    // The byte that caused a restart is dropped, not taken as a new start.
    auto restart = [&] {
        packet->Length = 0;
        index = 0;
        state = kSeekStart;
        // Without this release, the next length field would allocate over the discarded frame's
        // payload and leak it.
        FreeLightingPacket(packet);
    };

    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = reply[i];
        switch (state) {
        case kSeekStart:
            if (b == kStartByte)
                state = kSeekStart2;
            break;
        case kSeekStart2:
            if (b == kStartByte2)
                state = kHeader2;
            else
                restart();
            break;
        case kHeader2:
            packet->Header2 = b;
            state = kHeader3;
            break;
        case kHeader3:
            packet->Header3 = b;
            state = kVersionAndCommand;
            break;
        case kVersionAndCommand:
            // The version is kept as sent, never checked.
            if (index < 4) {
                packet->Version[index++] = b;
            } else {
                packet->Command = b;
                index = 0;
                state = kLengthHigh;
            }
            break;
        case kLengthHigh:
            lengthHigh = b;
            state = kLengthLow;
            break;
        case kLengthLow:
            packet->Length = static_cast<uint16_t>(lengthHigh << 8 | b);
            // Zeroed, so the part of an over-long payload past the cap is
            // defined; also allocated for an empty payload.
            packet->Buffer = new (std::nothrow) uint8_t[packet->Length]();
            if (!packet->Buffer) {
                packet->Length = 0;
                return 0;
            }
            state = kPayload;
            break;
        // Payload bytes are taken by count, so an FF among them does not end the frame. With 600
        // bytes announced and a cap of 535, the first 535 are stored, the other 65 stay zero and
        // the next byte must be FF. An announced length of 0 expects the trailer at once.
        case kPayload:
            // Past the cap the frame is taken to end: the next byte is the trailer.
            if (index < packet->Length && index < payloadCap)
                packet->Buffer[index++] = b;
            else if (b == kEndByte)
                state = kSeekEnd2;
            else
                restart();
            break;
        case kSeekEnd2:
            if (b == kEndByte2)
                return 1;
            restart();
            break;
        }
    }
    return 0;
}

} // namespace

uint8_t* BuildLightingPacket(LightingPacket* packet, int32_t payloadLength, uint8_t command,
                             const uint8_t* payload)
{
    if (!packet)
        return nullptr;
    FreeLightingPacket(packet);
    packet->Length = 0;
    // The upper bound keeps the 16-bit cast of the frame size exact: 65522 payload bytes make
    // 65535.
    if (payloadLength < 0 || payloadLength > kLightingMaxPayload || (payloadLength > 0 && !payload))
        return nullptr;

    const int size = payloadLength + kLightingFrameOverhead;
    uint8_t* frame = new (std::nothrow) uint8_t[size];
    if (!frame)
        return nullptr;
    frame[0] = kStartByte;
    frame[1] = kStartByte2;
    frame[2] = 0;
    frame[3] = 0;
    std::memcpy(frame + 4, kVersionText, sizeof kVersionText);
    frame[8] = command;
    // High byte first: 300 payload bytes give 01 2C, in a frame of 313 bytes.
    frame[9] = static_cast<uint8_t>(payloadLength >> 8);
    frame[10] = static_cast<uint8_t>(payloadLength & 0xFF);
    if (payloadLength > 0)
        std::memcpy(frame + 11, payload, static_cast<size_t>(payloadLength));
    frame[11 + payloadLength] = kEndByte;
    frame[12 + payloadLength] = kEndByte2;

    packet->Buffer = frame;
    packet->Length = static_cast<uint16_t>(size);
    return frame;
}

void FreeLightingPacket(LightingPacket* packet)
{
    if (!packet || !packet->Buffer)
        return;
    delete[] packet->Buffer;
    // Null makes a second release harmless. Length stays as it was, so callers that empty the
    // record clear it themselves.
    packet->Buffer = nullptr;
}

int ParseLightingPacket(LightingPacket* packet, const uint8_t* reply, size_t count)
{
    return ParseFrame(packet, reply, count, kLightingPayloadCap);
}

int ParseLightingPacket2(LightingPacket* packet, const uint8_t* reply)
{
    // A complete frame within 413 bytes has at most 400 payload bytes, so this cap is not reached.
    return ParseFrame(packet, reply, kLightingReplyBlock, kLightingPayloadCap2);
}
