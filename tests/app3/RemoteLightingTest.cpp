// The remote lighting commands in the running brenvalto3, as the stand-in
// phone speaks them, against one simulated controller of each generation
// (and several framed ones): the state each reader answers, the bytes each
// set puts on the bus and only for a card of its kind, requests that are
// refused, the broadcasts, the generation-D pause, the page of the shown
// GPU, and silence while a controller's firmware is written.
#include <functional>
#include <string>
#include <vector>

#include "res3/firmware_ids.h"
#include "res3/lede_ids.h"
#include "res3/ledc_ids.h"
#include "res3/resource.h"
#include "tests/app3/AppHarness.h"
#include "tests/app3/RemoteAppTest.h"
#include "tests/phone/PhoneClient.h"
#include "tests/support/Gtest.h"

using namespace apptest;
using phone::Field;
using phone::MakeRequest;
using phone::ReadResult;

namespace {

const char16_t kPageCaption[] = u"Brenvalto Lighting";
const char16_t kUpdateCaption[] = u"Brenvalto Update";

// A framed controller's 400-byte block: zeros but the bytes given.
struct Put {
    int at;
    std::vector<int> bytes;
};
std::string Block(const std::vector<Put>& puts)
{
    std::vector<int> b(400, 0);
    for (const Put& p : puts)
        for (size_t i = 0; i < p.bytes.size(); ++i)
            b[p.at + i] = p.bytes[i];
    return HexOf(b);
}

std::string Gpu(const std::string& name, const std::string& device, const std::string& lines)
{
    return "[gpu]\nname = " + name + "\npci.device = " + device + "\n" + lines;
}

std::string FramedCard(const std::string& device, const std::string& block, const std::string& settings = "")
{
    return Gpu("NVIDIA GeForce GTX 1080", device, "i2c.90 = led-c" + settings + "\ni2c.90.state = " + block + "\n");
}

// The I2C transfers since journal line from, as "gpu dir dev reg data".
std::vector<std::string> Transfers(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const char* fn : {"NvAPI_I2CWrite", "NvAPI_I2CRead"})
        for (const auto& line : Calls(app, fn, from))
            out.push_back(JournalField(line, "gpu") + " " + JournalField(line, "dir") + " " +
                          JournalField(line, "dev") + " " + JournalField(line, "reg") + " " +
                          JournalField(line, "data"));
    return out;
}

// The writes to dev since line from, as "gpu:data", with their times.
struct Write {
    std::string text;
    long long t;
};
std::vector<Write> Writes(const AppUnderTest& app, const std::string& dev, size_t from)
{
    std::vector<Write> out;
    for (const auto& line : Calls(app, "NvAPI_I2CWrite", from))
        if (JournalField(line, "dev") == dev)
            out.push_back({JournalField(line, "gpu") + ":" + JournalField(line, "data"),
                           std::stoll(JournalField(line, "t"))});
    return out;
}
std::vector<std::string> Texts(const std::vector<Write>& writes)
{
    std::vector<std::string> out;
    for (const Write& w : writes)
        out.push_back(w.text);
    return out;
}

// The framed controller's frames since line from, as "gpu:command[payload]".
std::string F(int gpu, int command, const std::vector<int>& payload)
{
    return std::to_string(gpu) + ":" + std::to_string(command) + "[" + HexOf(payload) + "]";
}
std::vector<std::string> Frames(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const Write& w : Writes(app, "90", from)) {
        const size_t colon = w.text.find(':');
        const std::string data = w.text.substr(colon + 1);
        if (data.rfind("ffaa", 0) != 0 || data.size() < 26)
            continue;
        const int count = std::stoi(data.substr(18, 4), nullptr, 16);
        out.push_back(w.text.substr(0, colon) + ":" + std::to_string(std::stoi(data.substr(16, 2), nullptr, 16)) +
                      "[" + data.substr(22, count * 2) + "]");
    }
    return out;
}
std::vector<std::string> OnOff(int gpu, int on)
{
    return {F(gpu, 11, {1, 0}), F(gpu, 5, {0, on}), F(gpu, 5, {1, on}), F(gpu, 5, {2, on}), F(gpu, 11, {1, 1}),
            F(gpu, 5, {0, on}), F(gpu, 5, {1, on}),  F(gpu, 5, {2, on}), F(gpu, 11, {0, 0})};
}
std::vector<std::string> StaticZone(int gpu, int state, int zone, int r, int g, int b)
{
    return {F(gpu, 11, {1, state}), F(gpu, 4, {zone, r, g, b, 1}), F(gpu, 9, {zone, 0xFF, 0xFF}),
            F(gpu, 8, {zone, 0, 7, 13, 0, 240}), F(gpu, 11, {0, 0})};
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A generation-E frame: the bytes given, zeros up to 30.
std::string Frame(int gpu, const std::vector<int>& bytes)
{
    std::vector<int> b = bytes;
    b.resize(30, 0);
    return std::to_string(gpu) + ":" + HexOf(b);
}

// The generation-E frames (30 bytes to 0x92) since line from.
std::vector<std::string> LedEFrames(const AppUnderTest& app, size_t from)
{
    std::vector<std::string> out;
    for (const Write& w : Writes(app, "92", from))
        if (w.text.size() == 2 + 60)
            out.push_back(w.text);
    return out;
}

// The framed reader's two queries (variant, state block).
std::vector<std::string> FramedRead(int gpu) { return {F(gpu, 13, {0x10}), F(gpu, 1, {0x10})}; }

// The next message of the session whose reply id is id, skipping
// broadcasts; an empty message when none came in time.
RemoteMessage AwaitId(phone::PhoneClient& client, uint32_t id, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    RemoteMessage m;
    do {
        m.Clear();
        if (client.Read(m, 500) == ReadResult::Message && m.Get(4) == id)
            return m;
    } while (GetTickCount() - start < timeoutMs);
    m.Clear();
    return m;
}

// One controller of each generation. Scenario order is the reverse of the
// records' and the window's: record 0 (the window's GPU, journal GPU 3) is
// generation A, 1 (journal 2) the framed controller, 2 (journal 1)
// generation D, 3 (journal 0) generation E's first board.
const char16_t kMixedConfig[] = u"Brenvalto_DID1B81.cfg";

// Slot effects at 60, 71, 82 (+192 for Active) with their sub-values; 56
// holds a Wave that no slot reads.
const std::string kFramedBlock = Block({{68, {0x03, 0xFF}},
                                        {79, {0x00, 0x00}},
                                        {90, {0x04, 0x00}},
                                        {70, {1}},
                                        {384, {1}},
                                        {56, {6}},
                                        {60, {1, 3}},
                                        {15, {0x5F, 0, 0}},
                                        {71, {1, 0}},
                                        {0, {0x64, 0, 0}},
                                        {82, {4, 0}},
                                        {50, {0x5F, 0x5F, 0x5F}},
                                        {252, {6, 0}},
                                        {207, {0, 0, 0xFF}},
                                        {263, {5, 0}},
                                        {192, {0x1F, 0x1F, 0}},
                                        {274, {2, 0}},
                                        {242, {0, 0x3F, 0x3F}}});

std::string MixedScenario()
{
    return "[driver]\ndisplays = 1\n" + Gpu("NVIDIA GeForce RTX 3080", "0x2204", "i2c.92 = mcu-e code=K281E\n") +
           Gpu("NVIDIA GeForce RTX 2080 Ti", "0x1E07",
               "i2c.92 = led-d\ni2c.92.state = 02 10 20 30 64 00 00 00 00 00 00 00 01 00 00 00 "
               "00 00 00 00 00 00 00 00 00 00 00 00 01\n") +
           FramedCard("0x1B06", kFramedBlock) +
           Gpu("NVIDIA GeForce GTX 1070", "0x1B81", "i2c.90 = led-a\ni2c.90.status = 02 05 01 04 a0 00 01\n");
}

class RemoteLighting : public RemoteAppTest {
protected:
    void StartMixed()
    {
        Start(MixedScenario(), kMixedConfig, [] { return ProgramSection(); }, 0x1B81);
    }

    size_t Mark() const { return app.JournalLines().size(); }

    // Nothing came unasked (no broadcast) within ms.
    void ExpectNothingMore(DWORD ms = 500)
    {
        RemoteMessage extra;
        EXPECT_EQ(ReadResult::Timeout, phone.Read(extra, ms)) << std::hex << extra.Get(4);
    }
};

} // namespace

// Each kind's reader, byte by byte: generation A's status, the framed
// block's six slots, generation D's state and generation E's zones; the
// switch and fan-stop readers ask only a framed controller; an index
// without a record answers status 1 (the state reader nothing) and reaches
// no controller.
TEST_F(RemoteLighting, EachKindAnswersItsStateAndABadIndexNothingOfIt)
{
    ASSERT_NO_FATAL_FAILURE(StartMixed());
    // An Idle zone of the generation-E card, to read back.
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x711, 3, {{16, 1}, {20, 0}, {24, 2}, {28, 7}, {32, 0xA1B2C3}, {36, 30},
                                                  {40, 90}, {44, 2}, {48, 8}, {52, 1}})),
                       Reply(0x705, 0, 3, {{16, 4}})));
    EXPECT_EQ(0x710u, Next().Get(4));

    const RemoteMessage framed =
        Reply(0x702, 0, 1,
              {{16, 2},          {20, 1},  {24, 1},  {28, 3},  {32, 0},          {36, 2},  {100, 0x5F0000},
               {40, 1},          {44, 7},  {48, 7},  {104, 0x640000},            {52, 2},  {56, 6},
               {60, 2},          {108, 0x5F5F5F},    {64, 4},  {68, 5},          {72, 7},  {112, 0x0000FF},
               {76, 0},          {80, 1},  {84, 0},  {116, 0x1F1F00},            {88, 3},  {92, 4},
               {96, 1},          {120, 0x003F3F}});
    struct Case {
        const char* name;
        RemoteMessage request, reply;
    } cases[] = {
        {"generation A", MakeRequest(0x700, 0),
         Reply(0x701, 0, 0, {{16, 1}, {20, 5}, {24, 1}, {28, 4}, {32, 5}, {36, 1}, {40, 0}})},
        {"framed", MakeRequest(0x700, 1), framed},
        {"generation D", MakeRequest(0x700, 2), Reply(0x70E, 0, 2, {{16, 3}, {20, 1}, {24, 2}, {28, 0x102030}})},
        // The other zones as the controller starts: effect 0, black, brightness 100.
        {"generation E", MakeRequest(0x700, 3),
         Reply(0x710, 0, 3,
               {{16, 4}, {20, 1}, {40, 100}, {88, 100}, {124, 7}, {128, 0xA1B2C3}, {132, 30}, {136, 90}, {140, 2},
                {144, 8}, {184, 100}, {232, 100}})},
        {"framed switch", MakeRequest(0x706, 1), Reply(0x707, 0, 1, {{16, 1}})},
        {"framed fan-stop light", MakeRequest(0x70A, 1), Reply(0x70B, 0, 1, {{16, 0}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ("", Diff(Ask(c.request), c.reply)) << c.name;

    size_t mark = Mark();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x706, 0)), Reply(0x707, 0, 0)));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x70A, 2)), Reply(0x70B, 0, 2)));
    EXPECT_EQ(std::vector<std::string>{}, Transfers(app, mark)) << "a reader asked a card of another kind";

    mark = Mark();
    for (uint32_t index : {0xFFFFFFFFu, 4u, 0x7FFFFFFFu}) {
        RemoteMessage none;
        EXPECT_EQ(ReadResult::Timeout, phone.Ask(MakeRequest(0x700, index), none, 400)) << index;
        const struct {
            uint32_t id, reply, kind;
        } others[] = {{0x703, 0x705, 1}, {0x704, 0x705, 2}, {0x70F, 0x705, 3}, {0x711, 0x705, 4},
                      {0x706, 0x707, 0}, {0x708, 0x709, 0}, {0x70A, 0x70B, 0}, {0x70C, 0x70D, 0}};
        for (const auto& o : others) {
            // Fields every set would take for a valid index.
            const RemoteMessage request = MakeRequest(o.id, index, {{16, 1}, {20, 1}, {24, 1}, {28, 1}, {36, 1}});
            EXPECT_EQ("", Diff(Ask(request), Reply(o.reply, 1, index, {{16, o.kind}}))) << std::hex << o.id;
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, Transfers(app, mark));
    ExpectNothingMore();
    CloseNormally(app, main);
}

// The framed reader counts only a whole block, with its known words; a
// board variant it does not know has no colour in slots 1 and 4. A card
// without a controller gets no state reply.
TEST_F(RemoteLighting, AFramedBlockCountsOnlyWholeAndWithKnownWords)
{
    const std::string known = Block({{68, {0x03, 0xFF}}, {90, {0x04, 0x00}}, {70, {1}}, {384, {1}},
                                     {15, {0x5F, 0, 0}}, {207, {0, 0, 0xFF}}, {0, {0, 0x9F, 0}}});
    const std::string unknownWords = Block({{68, {0x00, 0x02}}, {70, {1}}, {384, {1}}, {0, {0x5F, 0, 0}}});
    const std::string scenario = "[driver]\ndisplays = 1\n" + FramedCard("0x1B01", unknownWords) +
                                 FramedCard("0x1B02", known, " length=398") +
                                 FramedCard("0x1B03", known, " variant=0x55") +
                                 Gpu("NVIDIA GeForce GTX 1070", "0x1B81", "");
    ASSERT_NO_FATAL_FAILURE(Start(scenario, kMixedConfig, [] { return ProgramSection(); }, 0x1B81));

    RemoteMessage none;
    const size_t mark = Mark();
    EXPECT_EQ(ReadResult::Timeout, phone.Ask(MakeRequest(0x700, 0), none, 400));
    EXPECT_EQ(std::vector<std::string>{}, Transfers(app, mark));
    // Slots 1 and 4 have no colour bytes: black, no preset.
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x700, 1)),
                       Reply(0x702, 0, 1,
                             {{16, 2}, {20, 1}, {24, 1}, {32, 7}, {36, 7}, {44, 3}, {48, 4}, {104, 0x009F00},
                              {56, 7}, {60, 7}, {68, 7}, {72, 7}, {80, 7}, {84, 7}, {92, 7}, {96, 7}})));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x700, 2)), Reply(0x702, 0, 2, {{16, 2}})));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x706, 2)), Reply(0x707, 0, 2)));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x700, 3)), Reply(0x702, 0, 3, {{16, 2}, {24, 1}})));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x70A, 3)), Reply(0x70B, 0, 3)));
    CloseNormally(app, main);
}

// The sets: the bytes each puts on the bus, its reply and the broadcast of
// the new state; a set to a card of another kind, or with a field out of
// range, changes nothing and reaches no controller.
TEST_F(RemoteLighting, SetsReachOnlyACardOfTheirKindAndOnlyWithFieldsInRange)
{
    ASSERT_NO_FATAL_FAILURE(StartMixed());

    // Generation E: the remote frame's direction is mirrored on zone 0, once
    // more for effect 8; any state but 1 is Idle.
    size_t mark = Mark();
    const std::vector<Field> e = {{16, 1}, {20, 1}, {24, 0}, {28, 3}, {32, 0x102030}, {36, 40}, {40, 60}, {48, 8}};
    RemoteMessage request = MakeRequest(0x711, 3);
    for (const Field& f : e)
        request.Put(f.offset, f.value);
    EXPECT_EQ("", Diff(Ask(request), Reply(0x705, 0, 3, {{16, 4}})));
    EXPECT_EQ(0x710u, Next().Get(4));
    request.Put(28, 8);
    EXPECT_EQ(0x705u, Ask(request).Get(4));
    EXPECT_EQ(0x710u, Next().Get(4));
    request.Put(28, 3);
    request.Put(20, 2);
    EXPECT_EQ(0x705u, Ask(request).Get(4));
    EXPECT_EQ(0x710u, Next().Get(4));
    EXPECT_EQ((std::vector<std::string>{
                  Frame(0, {1, 0, 0, 0, 1, 0, 3, 0x10, 0x20, 0x30, 0x28, 0x3C, 1, 8}),
                  Frame(0, {1, 0, 0, 0, 1, 0, 8, 0x10, 0x20, 0x30, 0x28, 0x3C, 0, 8}),
                  Frame(0, {1, 0, 0, 0, 0, 0, 3, 0x10, 0x20, 0x30, 0x28, 0x3C, 1, 8}),
              }),
              LedEFrames(app, mark));

    // The fan-stop light: the phone's 0 is the indicator on.
    mark = Mark();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x70C, 1, {{12, 0}})), Reply(0x70D, 0, 1)));
    EXPECT_EQ("", Diff(Next(), Reply(0x70B, 0, 1)));
    EXPECT_EQ("2:ffaa0000312e30000c000101ff55", Texts(Writes(app, "90", mark)).at(0));

    // The framed card is not the window's: on means on, then the zone.
    mark = Mark();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x704, 1, {{16, 1}, {20, 0}, {24, 0}, {28, 1}, {32, 7}, {36, 7},
                                                  {40, 0x123456}})),
                       Reply(0x705, 0, 1, {{16, 2}})));
    EXPECT_EQ(0x702u, Next().Get(4));
    EXPECT_EQ(Join({OnOff(2, 1), StaticZone(2, 0, 1, 0x12, 0x34, 0x56), FramedRead(2)}), Frames(app, mark));

    // Generation A, the window's card: the switches go at once (1 lit), the
    // mode with its level; the reader sees both.
    mark = Mark();
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x708, 0, {{12, 0}, {16, 1}})), Reply(0x709, 0, 0)));
    EXPECT_EQ("", Diff(Next(), Reply(0x707, 0, 0)));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x703, 0, {{12, 0}, {16, 2}, {20, 3}, {24, 5}, {28, 0}, {32, 1}})),
                       Reply(0x705, 0, 0, {{16, 1}})));
    EXPECT_EQ(0x701u, Next().Get(4));
    std::vector<std::string> ledA;
    for (const std::string& w : Texts(Writes(app, "90", mark)))
        if (w.size() == 2 + 8 && w.substr(2) != "ffffffff")
            ledA.push_back(w);
    EXPECT_EQ((std::vector<std::string>{"3:f7010000", "3:f00203a0"}), ledA);
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x700, 0)),
                       Reply(0x701, 0, 0, {{16, 1}, {20, 0}, {24, 2}, {28, 3}, {32, 5}, {36, 0}, {40, 1}})));

    // Refused: a card of another kind, or a field out of range.
    struct Refused {
        const char* what;
        uint32_t id, gpu;
        std::vector<Field> fields;
    };
    const std::vector<Field> okA = {{12, 0}, {16, 0}, {20, 0}, {24, 0}, {28, 1}, {32, 1}};
    const std::vector<Field> okC = {{16, 1}, {20, 0}, {24, 0}, {28, 0}, {32, 0}, {36, 0}, {40, 0}};
    const std::vector<Field> okD = {{16, 1}, {20, 0}, {24, 0}};
    const std::vector<Field> okE = {{16, 1}, {20, 0}, {24, 0}, {28, 0}, {32, 0}, {36, 0},
                                    {40, 0}, {44, 0}, {48, 0}, {52, 0}};
    auto with = [](std::vector<Field> fields, Field f) {
        for (Field& g : fields)
            if (g.offset == f.offset)
                g.value = f.value;
        return fields;
    };
    const Refused refused[] = {
        {"A to the framed card", 0x703, 1, okA},
        {"framed to generation A", 0x704, 0, okC},
        {"D to generation E", 0x70F, 3, okD},
        {"E to generation D", 0x711, 2, okE},
        {"switches to the framed card", 0x708, 1, {{12, 1}, {16, 1}}},
        {"fan stop to generation A", 0x70C, 0, {{12, 0}}},
        {"A mode 4", 0x703, 0, with(okA, {12, 4})},
        {"A colour 7", 0x703, 0, with(okA, {20, 7})},
        {"A level 8", 0x703, 0, with(okA, {24, 8})},
        {"A switch 2", 0x703, 0, with(okA, {28, 2})},
        {"switch -1", 0x708, 0, {{12, uint32_t(-1)}, {16, 0}}},
        {"framed on 2", 0x704, 1, with(okC, {16, 2})},
        {"framed state 2", 0x704, 1, with(okC, {20, 2})},
        {"framed mode 5", 0x704, 1, with(okC, {24, 5})},
        {"framed zone 3", 0x704, 1, with(okC, {28, 3})},
        {"framed Wave on zone 1", 0x704, 1, with(with(okC, {24, 4}), {28, 1})},
        {"framed index 8", 0x704, 1, with(okC, {32, 8})},
        {"framed level 8", 0x704, 1, with(okC, {36, 8})},
        {"framed colour past 24 bits", 0x704, 1, with(okC, {40, 0x1000000})},
        {"fan stop 2", 0x70C, 1, {{12, 2}}},
        {"D on 2", 0x70F, 2, with(okD, {16, 2})},
        {"D mode 5", 0x70F, 2, with(okD, {20, 5})},
        {"D colour -1", 0x70F, 2, with(okD, {24, uint32_t(-1)})},
        {"E on 2", 0x711, 3, with(okE, {16, 2})},
        {"E zone 7", 0x711, 3, with(okE, {24, 7})},
        {"E effect 13", 0x711, 3, with(okE, {28, 13})},
        {"E effect 25", 0x711, 3, with(okE, {28, 25})},
        {"E colour past 24 bits", 0x711, 3, with(okE, {32, 0x1000000})},
        {"E speed 101", 0x711, 3, with(okE, {36, 101})},
        {"E brightness -1", 0x711, 3, with(okE, {40, uint32_t(-1)})},
        {"E direction 5", 0x711, 3, with(okE, {44, 5})},
        {"E index 7", 0x711, 3, with(okE, {48, 7})},
        {"E sync 3", 0x711, 3, with(okE, {52, 3})},
    };
    mark = Mark();
    for (const Refused& r : refused) {
        RemoteMessage m = MakeRequest(r.id, r.gpu);
        for (const Field& f : r.fields)
            m.Put(f.offset, f.value);
        const RemoteMessage reply = Ask(m);
        const uint32_t id = r.id == 0x708 ? 0x709 : r.id == 0x70C ? 0x70D : 0x705;
        const uint32_t kind = id != 0x705 ? 0 : r.id == 0x703 ? 1 : r.id == 0x704 ? 2 : r.id == 0x70F ? 3 : 4;
        EXPECT_EQ("", Diff(reply, Reply(id, 0, r.gpu, {{16, kind}}))) << r.what;
    }
    EXPECT_EQ(std::vector<std::string>{}, Transfers(app, mark));
    ExpectNothingMore();
    CloseNormally(app, main);
}

// Generation D's on/off and mode go 2000 ms apart, the pause waited on the
// session thread: another phone is answered meanwhile, and two sets of one
// card from two phones go one after the other, not into each other.
TEST_F(RemoteLighting, TheGenerationDPauseHoldsNeitherTheWindowNorAnotherSetOfTheCard)
{
    ASSERT_NO_FATAL_FAILURE(StartMixed());
    phone::PhoneClient other;
    ASSERT_TRUE(other.Open(kSessionPort, 5000));

    size_t mark = Mark();
    DWORD start = GetTickCount();
    ASSERT_TRUE(phone.Send(MakeRequest(0x70F, 2, {{16, 1}, {20, 3}, {24, 0x112233}})));
    Sleep(300);
    RemoteMessage reply;
    ASSERT_EQ(ReadResult::Message, other.Ask(MakeRequest(0x204, 0), reply, kReplyWait));
    EXPECT_LT(GetTickCount() - start, 1500u);
    EXPECT_EQ("", Diff(AwaitId(phone, 0x705, kReplyWait), Reply(0x705, 0, 2, {{16, 3}})));
    EXPECT_GE(GetTickCount() - start, 1950u);
    std::vector<Write> writes = Writes(app, "92", mark);
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ("1:a0fc010000000000", writes[0].text);
    EXPECT_EQ("1:a000031122330004", writes[1].text);
    EXPECT_GE(writes[1].t - writes[0].t, 1990);
    // The broadcast of the new state reaches both phones.
    EXPECT_EQ("", Diff(AwaitId(phone, 0x70E, kReplyWait),
                       Reply(0x70E, 0, 2, {{16, 3}, {20, 1}, {24, 3}, {28, 0x112233}})));
    EXPECT_EQ(0x70Eu, AwaitId(other, 0x70E, kReplyWait).Get(4));

    mark = Mark();
    ASSERT_TRUE(phone.Send(MakeRequest(0x70F, 2, {{16, 1}, {20, 1}, {24, 0x0000AA}})));
    Sleep(300);
    ASSERT_TRUE(other.Send(MakeRequest(0x70F, 2, {{16, 0}, {20, 2}, {24, 0x00BB00}})));
    EXPECT_EQ(0x705u, AwaitId(phone, 0x705, kReplyWait).Get(4));
    EXPECT_EQ(0x705u, AwaitId(other, 0x705, 2 * kReplyWait).Get(4));
    EXPECT_EQ((std::vector<std::string>{"1:a0fc010000000000", "1:a000010000aa0004", "1:a0fc000000000000",
                                        "1:a0000200bb000004"}),
              Texts(Writes(app, "92", mark)));
    other.Close();
    CloseNormally(app, main);
}

// For the GPU the window shows, a set also reaches its page, and for no
// other GPU: the framed page's fan-stop switch, lighting and zone; the
// generation-D page's state; the generation-E page's working zone and zone
// table, for the state the page shows and for the other one.
TEST_F(RemoteLighting, ASetForTheShownGpuAlsoChangesItsPage)
{
    // The three-zone words, Idle zones Breathing blue, Active zones Static
    // red, lighting on, the fan-stop indicator off.
    std::vector<Put> puts = {{68, {0x00, 0x78}}, {79, {0x03, 0x87}}, {90, {0x04, 0x00}}, {70, {1}}};
    for (int base : {0, 192})
        for (int at : {15, 0, 50}) {
            puts.push_back({base + at, base ? std::vector<int>{0xFF, 0, 0} : std::vector<int>{0, 0, 0xFF}});
            puts.push_back({base + (at == 15 ? 60 : at == 0 ? 71 : 82), {base ? 0 : 1, 0}});
        }
    const std::string block = Block(puts);
    // Records: 0 the shown framed card (journal 3), 1 another (journal 2),
    // 2 generation D (journal 1), 3 generation E (journal 0).
    const std::string scenario = "[driver]\ndisplays = 1\n" +
                                 Gpu("NVIDIA GeForce RTX 3080", "0x2204", "i2c.92 = mcu-e code=K281E\n") +
                                 Gpu("NVIDIA GeForce RTX 2080 Ti", "0x1E07", "i2c.92 = led-d\n") +
                                 FramedCard("0x1B80", block) + FramedCard("0x1B06", block);
    ASSERT_NO_FATAL_FAILURE(
        Start(scenario, u"Brenvalto_DID1B06.cfg", [] { return ProgramSection(); }, 0x1B06));
    MouseClick(main, IDC_LIGHTING_PANEL);
    HWND page = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        page = FindPageWith(main, IDC_LEDC_WAVE, IDC_LEDC_SCROLL);
        return page && IsWindowVisible(page);
    }));
    Pump(500);

    // The other framed card's indicator is no state of the page: its switch,
    // off in the block, turns on at a click.
    size_t mark = Mark();
    EXPECT_EQ(0x70Du, Ask(MakeRequest(0x70C, 1, {{12, 0}})).Get(4));
    EXPECT_EQ(0x70Bu, Next().Get(4));
    MouseClick(page, IDC_LEDC_FANSTOP);
    ASSERT_TRUE(WaitFor([&] { return Frames(app, mark).size() >= 4; }));
    EXPECT_EQ(Join({{F(2, 12, {1})}, FramedRead(2), {F(3, 12, {1})}}), Frames(app, mark));
    // The shown card's indicator off: the switch follows, and a click turns
    // it on again.
    mark = Mark();
    EXPECT_EQ(0x70Du, Ask(MakeRequest(0x70C, 0, {{12, 1}})).Get(4));
    EXPECT_EQ(0x70Bu, Next().Get(4));
    MouseClick(page, IDC_LEDC_FANSTOP);
    ASSERT_TRUE(WaitFor([&] { return Frames(app, mark).size() >= 4; }));
    EXPECT_EQ(Join({{F(3, 12, {0})}, FramedRead(3), {F(3, 12, {1})}}), Frames(app, mark));

    // Lighting on (1) with Active's zone 0 in green at level 3: the page
    // shows Active, and Apply sends the zone it now holds.
    mark = Mark();
    EXPECT_EQ(0x705u, Ask(MakeRequest(0x704, 0, {{16, 1}, {20, 1}, {24, 0}, {28, 0}, {32, 3}, {36, 3}})).Get(4));
    EXPECT_EQ(0x702u, Next().Get(4));
    EXPECT_EQ(Join({OnOff(3, 1), StaticZone(3, 1, 0, 0, 0x7F, 0), FramedRead(3)}), Frames(app, mark));
    mark = Mark();
    PressButton(main, IDC_PANEL_APPLY);
    ASSERT_TRUE(WaitFor([&] { return Frames(app, mark).size() >= 5; }));
    EXPECT_EQ(StaticZone(3, 1, 0, 0, 0x7F, 0), Frames(app, mark));

    // Generation D shown: the page takes mode, colour and on.
    PressButton(main, IDC_GPU2);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA GeForce RTX 2080 Ti"));
    EXPECT_EQ(0x705u, Ask(MakeRequest(0x70F, 2, {{16, 1}, {20, 3}, {24, 0x112233}})).Get(4));
    EXPECT_EQ(0x70Eu, Next().Get(4));
    MouseClick(main, IDC_LIGHTING_PANEL);
    Pump(500);
    mark = Mark();
    PressButton(main, IDC_PANEL_APPLY);
    ASSERT_TRUE(WaitFor([&] { return !Writes(app, "92", mark).empty(); }));
    const std::string applied = Texts(Writes(app, "92", mark)).at(0);
    EXPECT_EQ("1:a00003112233", applied.substr(0, 14));
    EXPECT_EQ("04", applied.substr(applied.size() - 2));

    // Generation E shown: a setting of the state the page shows becomes its
    // working zone, one of the other state waits in its table.
    PressButton(main, IDC_GPU3);
    ASSERT_TRUE(WaitText(main, IDC_GPU_NAME, u"NVIDIA GeForce RTX 3080"));
    PressButton(main, IDC_LIGHTING_PANEL);
    HWND pageE = app.WaitWindow(kPageCaption, kWindowWait);
    ASSERT_NE(nullptr, pageE);
    Pump(500);
    // Idle, the state the page shows, its zone 0 (the page's zone once the
    // zones run on their own), then Active.
    const std::string idle = Frame(0, {1, 0, 0, 0, 0, 0, 1, 0x44, 0x55, 0x66, 30, 70, 2, 8});
    const std::string active = Frame(0, {1, 0, 0, 0, 1, 0, 9, 0x77, 0x88, 0x99, 40, 80, 3, 8});
    EXPECT_EQ(0x705u, Ask(MakeRequest(0x711, 3, {{16, 1}, {20, 0}, {24, 0}, {28, 1}, {32, 0x445566}, {36, 30},
                                                 {40, 70}, {44, 2}, {48, 8}, {52, 0}}))
                          .Get(4));
    EXPECT_EQ(0x710u, Next().Get(4));
    auto apply = [&](int button) {
        const size_t from = Mark();
        if (button)
            PressButton(pageE, button);
        PressButton(pageE, IDC_LEDE_APPLY);
        EXPECT_TRUE(WaitFor([&] { return !LedEFrames(app, from).empty(); }));
        Pump(300);
        const std::vector<std::string> frames = LedEFrames(app, from);
        return frames.empty() ? std::string() : frames.back();
    };
    EXPECT_EQ(idle, apply(0));
    EXPECT_EQ(0x705u, Ask(MakeRequest(0x711, 3, {{16, 1}, {20, 1}, {24, 0}, {28, 9}, {32, 0x778899}, {36, 40},
                                                 {40, 80}, {44, 3}, {48, 8}, {52, 0}}))
                          .Get(4));
    EXPECT_EQ(0x710u, Next().Get(4));
    EXPECT_EQ(idle, apply(0));
    EXPECT_EQ(active, apply(IDC_LEDE_ACTIVE));
    PressButton(pageE, IDC_LEDE_RETURN);
    CloseNormally(app, main);
}

// While a controller's firmware is written the lighting commands answer
// from the update's modal loop, and none reaches a controller or is
// broadcast.
TEST_F(RemoteLighting, NothingReachesAControllerWhileItsFirmwareIsWritten)
{
    // Handle 1, record 1: a named board whose controller runs a firmware
    // older than its image, which a switch to it writes unasked; handle 0,
    // the start GPU, another card with a controller.
    const std::string image(1000, '\x5A');
    const std::function<std::string()> config = [&] {
        app.WriteFile(u"OC\\K281-1004.bin", image);
        return ProgramSection();
    };
    const std::string scenario =
        Gpu("NVIDIA GeForce RTX 3080", "0x2204",
            "pci.subvendor = 0xB7E5\npci.subdevice = 0x3A01\ni2c.92 = mcu-e code=K281E version=1003\n"
            "i2c.90 = mcu-loader code=K281E\n") +
        Gpu("NVIDIA GeForce RTX 3070", "0x2484", "i2c.92 = mcu-e code=K294E\n");
    ASSERT_NO_FATAL_FAILURE(Start(scenario, u"Brenvalto_DID2484.cfg", config, 0x2484));

    const size_t mark = Mark();
    PressButton(main, IDC_GPU1);
    HWND update = app.WaitWindow(kUpdateCaption, kWindowWait);
    ASSERT_NE(nullptr, update);
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x700, 1)), Reply(0x710, 0, 1, {{16, 4}})));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x711, 1, {{16, 1}, {20, 0}, {24, 0}, {28, 3}, {32, 0x010203}})),
                       Reply(0x705, 0, 1, {{16, 4}})));
    ASSERT_TRUE(WaitText(update, IDC_UPDATE_TITLE, u"Installation Complete", 60000));
    EXPECT_EQ("", Diff(Ask(MakeRequest(0x700, 1)), Reply(0x710, 0, 1, {{16, 4}})));
    ExpectNothingMore();
    for (const std::string& t : Transfers(app, mark)) {
        // Neither a zone query nor the frame the phone asked for.
        EXPECT_EQ(std::string::npos, t.find(" w 92  a0f0")) << t;
        EXPECT_EQ(std::string::npos, t.find("0003010203")) << t;
    }
    HWND close = GetDlgItem(update, IDC_UPDATE_CLOSE);
    PostMessageW(close, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(close, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(app.WaitExit(20000));
}
