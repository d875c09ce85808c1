// libFuzzer target for the lighting frame code: parses arbitrary replies with
// both editions and round-trips frames built from the input, checking what
// callers rely on. ASan/UBSan catch any read or write outside the buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lighting3/LightingPacket.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// On 1: a payload buffer of the announced length, the first min(length, cap)
// bytes of it copied from a frame that lies wholly inside the scanned bytes,
// the rest zero. The frame is looked for at every offset.
void CheckParsed(const LightingPacket& p, int result, const uint8_t* reply, size_t count, size_t cap)
{
    if (p.Buffer) {
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < p.Length; ++i)
            sink = sink ^ p.Buffer[i]; // the whole announced length is allocated
    }
    if (result == 0)
        return;
    Check(result == 1);
    Check(p.Buffer != nullptr);
    const size_t stored = p.Length < cap ? p.Length : cap;
    for (size_t i = stored; i < p.Length; ++i)
        Check(p.Buffer[i] == 0);
    const uint8_t head[] = {0xFF, 0xAA, p.Header2, p.Header3, p.Version[0], p.Version[1],
                            p.Version[2], p.Version[3], p.Command, uint8_t(p.Length >> 8),
                            uint8_t(p.Length & 0xFF)};
    const size_t frame = sizeof head + stored + 2;
    bool found = false;
    for (size_t at = 0; !found && at + frame <= count; ++at) {
        const uint8_t* f = reply + at;
        found = std::memcmp(f, head, sizeof head) == 0 &&
                std::memcmp(f + sizeof head, p.Buffer, stored) == 0 &&
                f[sizeof head + stored] == 0xFF && f[sizeof head + stored + 1] == 0x55;
    }
    Check(found);
}

void ParseBothEditions(const uint8_t* data, size_t size)
{
    LightingPacket p;
    // Exactly sized copies, so reading one byte too far is caught.
    std::vector<uint8_t> reply(data, data + size);
    CheckParsed(p, ParseLightingPacket(&p, reply.data(), reply.size()), reply.data(), reply.size(),
                kLightingPayloadCap);

    std::vector<uint8_t> block(kLightingReplyBlock, 0x00);
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    // Parsing into the record that still holds a payload must not leak it.
    CheckParsed(p, ParseLightingPacket2(&p, block.data()), block.data(), block.size(),
                kLightingPayloadCap2);
    FreeLightingPacket(&p);
    Check(p.Buffer == nullptr);
}

void RoundTrip(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const uint8_t command = data[0];
    const uint8_t* payload = data + 1;
    if (size - 1 > size_t(kLightingMaxPayload))
        return;
    const int32_t n = int32_t(size - 1);

    LightingPacket out;
    static const uint8_t earlier[3] = {1, 2, 3};
    Check(BuildLightingPacket(&out, 3, 7, earlier) != nullptr);
    uint8_t* frame = BuildLightingPacket(&out, n, command, payload); // must not leak the first
    Check(frame != nullptr && frame == out.Buffer && out.Length == n + kLightingFrameOverhead);
    Check(frame[0] == 0xFF && frame[1] == 0xAA && frame[2] == 0 && frame[3] == 0);
    Check(std::memcmp(frame + 4, "1.0", 4) == 0 && frame[8] == command);
    Check((frame[9] << 8 | frame[10]) == n);
    Check(std::memcmp(frame + 11, payload, size_t(n)) == 0);
    Check(frame[11 + n] == 0xFF && frame[12 + n] == 0x55);

    // A payload up to the cap comes back whole, in both editions; a longer
    // one must still leave a consistent record.
    LightingPacket in;
    const int result = ParseLightingPacket(&in, frame, out.Length);
    CheckParsed(in, result, frame, out.Length, kLightingPayloadCap);
    if (n <= kLightingPayloadCap) {
        Check(result == 1 && in.Command == command && in.Length == n);
        Check(std::memcmp(in.Buffer, payload, size_t(n)) == 0);
    }
    std::vector<uint8_t> block(kLightingReplyBlock, 0x00);
    if (out.Length <= block.size()) {
        std::memcpy(block.data(), frame, out.Length);
        Check(ParseLightingPacket2(&in, block.data()) == 1);
        Check(in.Command == command && in.Length == n);
        Check(std::memcmp(in.Buffer, payload, size_t(n)) == 0);
    }
    FreeLightingPacket(&in);
    FreeLightingPacket(&out);
}

// Lengths taken from the input hit the rejection paths: a refused build
// leaves no buffer and no length, and an accepted one reads only its payload.
void BuildWithAnyLength(const uint8_t* data, size_t size)
{
    if (size < 5)
        return;
    static const uint8_t payload[kLightingMaxPayload + 1000] = {};
    int32_t n;
    std::memcpy(&n, data, sizeof n);
    const bool withBytes = (data[4] & 1) != 0;
    const bool valid = n >= 0 && n <= kLightingMaxPayload && (withBytes || n == 0);
    LightingPacket p;
    uint8_t* frame = BuildLightingPacket(&p, n, 1, withBytes ? payload : nullptr);
    Check((frame != nullptr) == valid);
    if (!frame)
        Check(p.Buffer == nullptr && p.Length == 0);
    FreeLightingPacket(&p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseBothEditions(data, size);
    RoundTrip(data, size);
    BuildWithAnyLength(data, size);
    return 0;
}
