/*
 * Checks the framing of lighting commands and the scan that finds such a frame in a reply. Wire
 * spells out the expected bytes by hand, so builder and parser are each judged against it before
 * the last test joins them. Cases that hold for both parser editions run through kVariants;
 * separate tests cover how much each edition scans and what it keeps of an oversized payload. The
 * record owns its buffer, which a later build or parse replaces, and the tests hold it in Packet
 * so that it is released however the test ends.
 */
#include "tests/support/Gtest.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "lighting3/LightingPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Releases whatever the test left in the record.
struct Packet : LightingPacket {
    // Runs even when a failed ASSERT returns early. A test that has already freed the record does
    // no harm here, since freeing clears Buffer and an empty record is left alone.
    ~Packet() { FreeLightingPacket(this); }
};

// A well-formed frame, written out by hand so the parser tests do not lean
// on the builder.
Bytes Wire(uint8_t command, const Bytes& payload)
{
    // Eleven bytes come before the payload and two after it, so a frame is 13 bytes longer than
    // its payload. The length is stored high byte first and counts the payload only: 300 becomes
    // 01 2C.
    Bytes f = {0xFF, 0xAA, 0x00, 0x00, '1', '.', '0', 0x00, command,
               uint8_t(payload.size() >> 8), uint8_t(payload.size() & 0xFF)};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(0xFF);
    f.push_back(0x55);
    return f;
}

// Joins the parts in order, with nothing between them, so a case can put junk or a second frame
// right next to a first one.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The values wrap after FF, so a long run contains FF followed by 00, but never FF AA or FF 55.
Bytes Counting(size_t n, uint8_t first = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(first + i);
    return b;
}

// The caller must keep n within the buffer. A record without a buffer gives an empty result, so
// tests that need to tell this from an empty payload check Buffer as well.
Bytes PayloadOf(const LightingPacket& p, size_t n)
{
    return p.Buffer ? Bytes(p.Buffer, p.Buffer + n) : Bytes();
}

// Both parsers behind one signature; edition 2 gets the reply padded with
// zeros to its fixed block size.
struct Variant {
    const char* name;
    int (*parse)(LightingPacket*, const Bytes&);
    int cap;
};

int Parse3(LightingPacket* p, const Bytes& reply)
{
    return ParseLightingPacket(p, reply.data(), reply.size());
}

int Parse2(LightingPacket* p, const Bytes& reply)
{
    Bytes block = reply;
    // Edition 2 takes no length and scans a whole block of 413 bytes, so a 14-byte reply would be
    // read past its end without the padding. A longer reply stays as it is; only its first block
    // is scanned.
    if (block.size() < kLightingReplyBlock)
        block.resize(kLightingReplyBlock, 0x00);
    return ParseLightingPacket2(p, block.data());
}

const Variant kVariants[] = {
    {"edition3", Parse3, kLightingPayloadCap},
    {"edition2", Parse2, kLightingPayloadCap2},
};

// --- builder ---------------------------------------------------------------

TEST(BuildLightingPacket, WritesTheFrameByteForByte)
{
    // The two short frames are written out in full and so do not depend on Wire. The 300-byte case
    // needs both bytes of the length field.
    struct Case {
        uint8_t command;
        Bytes payload;
        Bytes frame;
    };
    const Case cases[] = {
        {1, {0x10}, {0xFF, 0xAA, 0x00, 0x00, 0x31, 0x2E, 0x30, 0x00, 0x01, 0x00, 0x01, 0x10, 0xFF, 0x55}},
        {0x7E, {}, {0xFF, 0xAA, 0x00, 0x00, 0x31, 0x2E, 0x30, 0x00, 0x7E, 0x00, 0x00, 0xFF, 0x55}},
        {0x23, Counting(300), Wire(0x23, Counting(300))}, // length field 01 2C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.size());
        Packet p;
        // An empty payload is passed as a null pointer, which is accepted only because the length
        // is zero; the rejection test pairs null with length 4.
        uint8_t* frame = BuildLightingPacket(&p, int32_t(c.payload.size()), c.command,
                                             c.payload.empty() ? nullptr : c.payload.data());
        ASSERT_NE(frame, nullptr);
        // The returned pointer is the record's own buffer, not a copy, so it is valid only until
        // the record is rebuilt or freed.
        EXPECT_EQ(frame, p.Buffer);
        ASSERT_EQ(p.Length, c.frame.size());
        EXPECT_EQ(PayloadOf(p, p.Length), c.frame);
    }
}

TEST(BuildLightingPacket, LargestPayloadFillsTheLengthField)
{
    const Bytes payload(kLightingMaxPayload, 0x5A);
    Packet p;
    // 65535 less the 13 framing bytes leaves 65522, or FFF2, which is what the length field at
    // bytes 9 and 10 must show.
    ASSERT_NE(BuildLightingPacket(&p, kLightingMaxPayload, 9, payload.data()), nullptr);
    EXPECT_EQ(p.Length, 0xFFFF);
    EXPECT_EQ(p.Buffer[9], 0xFF);
    EXPECT_EQ(p.Buffer[10], 0xF2);
    EXPECT_EQ(p.Buffer[0xFFFF - 2], 0xFF);
    EXPECT_EQ(p.Buffer[0xFFFF - 1], 0x55);
}

TEST(BuildLightingPacket, RejectsWhatCannotBeFramedAndLeavesTheRecordEmpty)
{
    // One byte over the limit is really there, but the 0x7FFFFFFF case has nowhere near that much
    // data. The length must therefore be refused before any payload is read, and adding 13 to it
    // would overflow a signed 32-bit value.
    const Bytes big(kLightingMaxPayload + 1, 0);
    struct Case {
        const char* name;
        int32_t length;
        const uint8_t* payload;
    };
    const Case cases[] = {
        {"negative length", -1, big.data()},
        {"frame longer than 65535", kLightingMaxPayload + 1, big.data()},
        {"far too long", 0x7FFFFFFF, big.data()},
        {"no payload bytes", 4, nullptr},
    };
    const uint8_t one = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packet p;
        ASSERT_NE(BuildLightingPacket(&p, 1, 2, &one), nullptr); // a buffer to drop
        EXPECT_EQ(BuildLightingPacket(&p, c.length, 3, c.payload), nullptr);
        // A refused build also drops the frame held before, so the caller cannot send the old one
        // by mistake.
        EXPECT_EQ(p.Buffer, nullptr);
        EXPECT_EQ(p.Length, 0);
    }
    EXPECT_EQ(BuildLightingPacket(nullptr, 1, 2, &one), nullptr);
}

TEST(BuildLightingPacket, RebuildingReplacesTheHeldFrame)
{
    // A longer first frame, 19 bytes against 14, would show up as leftover bytes or a stale length
    // if the rebuild did not replace everything.
    const Bytes first = {1, 2, 3, 4, 5, 6};
    const uint8_t second = 0x44;
    Packet p;
    ASSERT_NE(BuildLightingPacket(&p, 6, 0x10, first.data()), nullptr);
    ASSERT_NE(BuildLightingPacket(&p, 1, 0x11, &second), nullptr);
    EXPECT_EQ(PayloadOf(p, p.Length), Wire(0x11, {0x44}));
}

TEST(FreeLightingPacket, ReleasesOnceAndLeavesAnEmptyRecordAlone)
{
    const uint8_t b = 7;
    Packet p;
    ASSERT_NE(BuildLightingPacket(&p, 1, 1, &b), nullptr);
    FreeLightingPacket(&p);
    EXPECT_EQ(p.Buffer, nullptr);
    // Length still reads 14 (11 + 1 + 2) after the release, so Buffer, not Length, tells whether
    // the record holds a frame.
    EXPECT_EQ(p.Length, 14); // only the buffer goes
    FreeLightingPacket(&p);
    EXPECT_EQ(p.Buffer, nullptr);
    FreeLightingPacket(nullptr);
}

// --- parser: cases both editions share -------------------------------------

struct ParseCase {
    // Command and payload are compared only when the expected result is 1; the failing cases leave
    // them zero and empty.
    const char* name;
    Bytes reply;
    int result;
    uint8_t command;
    Bytes payload;
};

std::vector<ParseCase> SharedCases()
{
    const Bytes frame = Wire(0x42, {0x01, 0x02, 0x03});
    Bytes afterFf = frame; // FF FF AA ...: the second FF is dropped by the restart
    afterFf.insert(afterFf.begin(), 0xFF);
    Bytes afterFf12 = frame;
    // Puts 12 between FF and AA. The restart then waits for a new FF, so the AA that follows does
    // not count.
    afterFf12.insert(afterFf12.begin() + 1, 0x12);
    Bytes badTrailer = Wire(0x31, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
    // Only the very last byte is wrong, so the parser has taken in the whole payload before it has
    // to give the frame up.
    badTrailer.back() = 0x54;
    // The 16-byte frame is followed by 397 bytes of FF. These look like possible frame starts but
    // must not disturb the frame already found.
    Bytes block413 = Cat({frame, Bytes(kLightingReplyBlock - frame.size(), 0xFF)});
    return {
        {"empty payload", Wire(0x05, {}), 1, 0x05, {}},
        {"one payload byte", Wire(0x01, {0x10}), 1, 0x01, {0x10}},
        {"leading junk skipped", Cat({{0x00, 0x12, 0xAA, 0x55, 0xFE}, frame}), 1, 0x42, {1, 2, 3}},
        {"frame at offset 0 of a block", block413, 1, 0x42, {1, 2, 3}},
        {"FF then non-AA restarts, later frame found", Cat({{0xFF, 0x12}, frame}), 1, 0x42, {1, 2, 3}},
        {"FF x AA is no start", afterFf12, 0, 0, {}},
        {"FF FF AA is no start", afterFf, 0, 0, {}},
        {"trailer FF 54", badTrailer, 0, 0, {}},
        {"payload not followed by FF", Cat({Bytes(frame.begin(), frame.end() - 2), {0x00, 0x55}}), 0, 0, {}},
        {"clean start after a bad trailer", Cat({badTrailer, Wire(0x43, {0x09, 0x08})}), 1, 0x43, {0x09, 0x08}},
        {"cut off before the last byte", Bytes(frame.begin(), frame.end() - 1), 0, 0, {}},
        {"no frame at all", Bytes(40, 0x00), 0, 0, {}},
    };
}

TEST(ParseLightingPacket, SharedCasesInBothEditions)
{
    for (const Variant& v : kVariants) {
        for (const ParseCase& c : SharedCases()) {
            SCOPED_TRACE(std::string(v.name) + ": " + c.name);
            Packet p;
            ASSERT_EQ(v.parse(&p, c.reply), c.result);
            if (c.result == 1) {
                EXPECT_EQ(p.Command, c.command);
                ASSERT_EQ(p.Length, c.payload.size());
                ASSERT_NE(p.Buffer, nullptr); // allocated even when empty
                EXPECT_EQ(PayloadOf(p, p.Length), c.payload);
                EXPECT_EQ(p.Header2, 0);
                EXPECT_EQ(p.Header3, 0);
                EXPECT_EQ(Bytes(p.Version, p.Version + 4), Bytes({'1', '.', '0', 0}));
            }
        }
    }
}

TEST(ParseLightingPacket, RestartReleasesThePayloadAndZeroesTheLength)
{
    Bytes bad = Wire(0x31, Counting(7));
    // By the time this byte is reached, the length and all seven payload bytes are stored, so the
    // restart has something to release and reset.
    bad.back() = 0x54;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        Packet p;
        EXPECT_EQ(v.parse(&p, bad), 0);
        EXPECT_EQ(p.Length, 0);
        EXPECT_EQ(p.Buffer, nullptr);
    }
}

TEST(ParseLightingPacket, HeaderAndVersionAreStoredNotChecked)
{
    // Bytes 2 and 3 are the header bytes and 4 to 7 the version. Changing them does not make the
    // parser refuse the frame, so a caller that cares about the version has to compare it itself.
    Bytes f = Wire(0x22, {0xC0, 0xDE});
    f[2] = 0x12;
    f[3] = 0x34;
    f[4] = '2';
    f[7] = 0x99;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        Packet p;
        ASSERT_EQ(v.parse(&p, f), 1);
        EXPECT_EQ(p.Header2, 0x12);
        EXPECT_EQ(p.Header3, 0x34);
        EXPECT_EQ(Bytes(p.Version, p.Version + 4), Bytes({'2', '.', '0', 0x99}));
        EXPECT_EQ(p.Command, 0x22);
        EXPECT_EQ(PayloadOf(p, p.Length), Bytes({0xC0, 0xDE}));
    }
}

TEST(ParseLightingPacket, FullStateBlockWith400PayloadBytes)
{
    // 400 payload bytes plus 13 make exactly 413, so the trailer falls on the last two bytes
    // edition 2 may read. The run also holds an FF inside the payload, which must not end the
    // frame.
    const Bytes payload = Counting(400, 3);
    const Bytes block = Wire(0x0C, payload);
    ASSERT_EQ(block.size(), kLightingReplyBlock);
    ASSERT_EQ(block[411], 0xFF);
    ASSERT_EQ(block[412], 0x55);
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        Packet p;
        ASSERT_EQ(v.parse(&p, block), 1);
        ASSERT_EQ(p.Length, 400);
        EXPECT_EQ(PayloadOf(p, 400), Bytes(block.begin() + 11, block.begin() + 411));
    }
}

TEST(ParseLightingPacket, ParsingAgainDropsTheEarlierPayload)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        Packet p;
        ASSERT_EQ(v.parse(&p, Wire(1, Counting(9))), 1);
        // The second payload is shorter than the first, and the record is not freed in between:
        // the parser has to do that itself.
        ASSERT_EQ(v.parse(&p, Wire(2, {0x77})), 1);
        EXPECT_EQ(p.Command, 2);
        EXPECT_EQ(PayloadOf(p, p.Length), Bytes({0x77}));
        // No frame this time: nothing of the earlier one is left behind.
        EXPECT_EQ(v.parse(&p, Bytes(20, 0x00)), 0);
        EXPECT_EQ(p.Length, 0);
        EXPECT_EQ(p.Buffer, nullptr);
    }
}

TEST(ParseLightingPacket, NullRecordOrBytesGiveZero)
{
    const Bytes f = Wire(1, {2});
    Packet p;
    EXPECT_EQ(ParseLightingPacket(nullptr, f.data(), f.size()), 0);
    EXPECT_EQ(ParseLightingPacket(&p, nullptr, 100), 0);
    // The temporary vector lives until the end of the full expression, so its bytes stay valid
    // during the call.
    EXPECT_EQ(ParseLightingPacket2(nullptr, Bytes(kLightingReplyBlock).data()), 0);
    EXPECT_EQ(ParseLightingPacket2(&p, nullptr), 0);
    EXPECT_EQ(p.Buffer, nullptr);
}

// --- parser: what the editions scan and keep -------------------------------

TEST(ParseLightingPacket, Edition3ScansExactlyTheCount)
{
    const Bytes f = Wire(0x15, Counting(20));
    Bytes reply = Cat({Bytes(5, 0x00), f, Bytes(5, 0x00)});
    // The frame is 33 bytes long and starts at offset 5, so it ends at 38. With a count of 37 its
    // final 55 is out of reach and the result is 0, although the byte is there in memory.
    const size_t end = 5 + f.size();
    Packet p;
    EXPECT_EQ(ParseLightingPacket(&p, reply.data(), end - 1), 0);
    EXPECT_EQ(ParseLightingPacket(&p, reply.data(), end), 1);
    EXPECT_EQ(ParseLightingPacket(&p, reply.data(), 0), 0);
}

TEST(ParseLightingPacket, Edition2ScansOneStateBlockOnly)
{
    // 414 bytes: the trailer's last byte lies just past the block.
    const Bytes f = Wire(0x0C, Counting(401));
    ASSERT_EQ(f.size(), kLightingReplyBlock + 1);
    Packet p;
    EXPECT_EQ(ParseLightingPacket2(&p, f.data()), 0);
    // The same bytes parse in edition 3, which goes by the count it is given. The record still
    // comes from the failed scan, so this call also has to replace what that left.
    EXPECT_EQ(ParseLightingPacket(&p, f.data(), f.size()), 1);
}

// A frame announcing more payload than it carries, then FF 55.
Bytes Announcing(uint16_t announced, size_t carried)
{
    // The trailer follows the bytes really carried, not the number announced, so the two lengths
    // can be set apart.
    return Cat({{0xFF, 0xAA, 0x00, 0x00, '1', '.', '0', 0x00, 0x66, uint8_t(announced >> 8),
                 uint8_t(announced & 0xFF)},
                Counting(carried, 1),
                {0xFF, 0x55}});
}

TEST(ParseLightingPacket, Edition3StopsStoringAtTheCap)
{
    const size_t cap = kLightingPayloadCap;
    // After the cap of 536 stored bytes the parser expects the trailer, however many were
    // announced: 600 announced with 536 carried succeeds. With 535 carried, the trailer's FF is
    // stored as the last payload byte, 55 stands where FF is due, and the frame is lost.
    struct Case {
        uint16_t announced;
        size_t carried;
        int result;
    };
    const Case cases[] = {
        {uint16_t(cap), cap, 1},     // at the cap: an ordinary frame
        {uint16_t(cap + 1), cap, 1}, // the byte after the cap-th is the trailer
        {600, cap, 1},
        {0xFFFF, cap, 1},
        {uint16_t(cap + 1), cap + 1, 0}, // byte 536 is payload, not FF: restart
        {600, cap - 1, 0},               // FF taken as payload, 55 as trailer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.announced) + "/" + std::to_string(c.carried));
        const Bytes f = Announcing(c.announced, c.carried);
        Packet p;
        ASSERT_EQ(ParseLightingPacket(&p, f.data(), f.size()), c.result);
        if (c.result == 1) {
            // Length keeps the announced number, so the buffer must be that large too. For 600 it
            // holds 536 carried bytes and 64 zeros, and reading Length bytes stays inside it.
            EXPECT_EQ(p.Length, c.announced);
            // Beyond the cap the buffer holds zeros, not whatever followed.
            EXPECT_EQ(PayloadOf(p, c.announced),
                      Cat({Counting(cap, 1), Bytes(c.announced - cap, 0x00)}));
        }
    }
}

TEST(ParseLightingPacket, Edition2FrameOverItsCapNeverCompletesInABlock)
{
    // 413 bytes cannot carry 537 payload bytes; the parser must stay inside
    // the block and the payload, and leave the partial frame to be released.
    for (uint16_t announced : {uint16_t(kLightingPayloadCap2 + 1), uint16_t(0xFFFF)}) {
        SCOPED_TRACE(announced);
        Bytes block = Announcing(announced, kLightingPayloadCap2);
        // Cuts the 549 bytes (11 + 536 + 2) to one block of 413, which leaves 402 payload bytes
        // and no trailer.
        block.resize(kLightingReplyBlock);
        Packet p;
        ASSERT_EQ(ParseLightingPacket2(&p, block.data()), 0);
        // Running out of input is not a restart: the result is 0, yet Length and the partly filled
        // buffer remain. A zero result therefore does not mean an empty record, and it still has
        // to be freed.
        EXPECT_EQ(p.Length, announced);
        EXPECT_EQ(PayloadOf(p, kLightingReplyBlock - 11), Counting(kLightingReplyBlock - 11, 1));
    }
}

// --- both together ---------------------------------------------------------

TEST(LightingPacket, BuiltFramesParseBackInBothEditions)
{
    for (const Variant& v : kVariants) {
        for (size_t n : {size_t(0), size_t(1), size_t(6), size_t(400)}) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(n));
            // Payload is taken by count, so marker bytes inside it are not looked at; in the
            // 400-byte run FF comes as early as index 15. 400 is also the most that edition 2 can
            // find in one block.
            const Bytes payload = Counting(n, 0xF0); // includes FF, AA and 55
            Packet out, in;
            ASSERT_NE(BuildLightingPacket(&out, int32_t(n), 0xA5, payload.data()), nullptr);
            ASSERT_EQ(v.parse(&in, Bytes(out.Buffer, out.Buffer + out.Length)), 1);
            EXPECT_EQ(in.Command, 0xA5);
            EXPECT_EQ(PayloadOf(in, in.Length), payload);
        }
    }
}

} // namespace
