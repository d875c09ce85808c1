// The scenario parser, the value store, the GPU table and the built-in
// device models, used directly from the simulator's core library.
#include <climits>

#include "sim/SimGpuTable.h"
#include "sim/SimJournal.h"
#include "sim/SimScenario.h"
#include "tests/support/Gtest.h"

using namespace sim;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Also checks the contract of BuildWorld on each text: there is no world exactly when there are
// errors, so a caller may test either one.
std::string BuildErrors(const std::string& text)
{
    std::string errors;
    std::unique_ptr<SimWorld> world = BuildWorld(text, "t.scn", errors);
    EXPECT_EQ(world == nullptr, !errors.empty());
    return errors;
}

// The line counts from 1 and is that of the first error reported; message need only be a part of
// the error text. The text is a std::string because one case is put together at run time.
struct ErrorCase {
    std::string text;
    int line;
    const char* message;
};

// Each text fails to load with the message at its line, first.
void ExpectErrors(const std::vector<ErrorCase>& cases)
{
    for (const auto& c : cases) {
        std::string errors = BuildErrors(c.text);
        EXPECT_THAT(errors, StartsWith("t.scn:" + std::to_string(c.line) + ": ")) << c.text;
        EXPECT_THAT(errors, HasSubstr(c.message)) << c.text;
    }
}

} // namespace

TEST(ScenarioParser, ReadsSectionsKeysCommentsAndLinesInOrder)
{
    // The text opens with a UTF-8 byte order mark, which must be dropped for the first '#' to
    // start a comment. It also mixes line ends, with \r\n on two lines, and pads a section header
    // with spaces.
    const char* text = "\xEF\xBB\xBF# comment\n"
                       "\n"
                       "[driver]\n"
                       "displays = 3   # trailing comment\n"
                       "[gpu A]\r\n"
                       "name = Card#1 x\r\n"
                       "future.value = kept as text\n"
                       "  [ gpu ]  \n"
                       "tcc=1\n";
    auto s = ParseScenario(text, "t.scn");
    ASSERT_TRUE(s->errors->Empty()) << s->errors->Text();
    // A '#' after white space starts a comment, and the spaces before it are trimmed, which leaves
    // "3".
    EXPECT_EQ(s->driver.Text("displays"), "3");
    ASSERT_EQ(s->gpus.size(), 2u);
    EXPECT_EQ(s->gpus[0].label, "A");
    // Comment and blank lines count too, so the number agrees with what an editor shows.
    EXPECT_EQ(s->gpus[0].line, 5);
    EXPECT_EQ(s->gpus[0].values.Text("name"), "Card#1 x"); // '#' inside a word is text
    EXPECT_EQ(s->gpus[0].values.Text("future.value"), "kept as text");
    // Keys come back in the order written, not sorted.
    EXPECT_THAT(s->gpus[0].values.Keys(), ElementsAre("name", "future.value"));
    EXPECT_EQ(s->gpus[1].label, "");
    EXPECT_EQ(s->gpus[1].values.Line("tcc"), 9);
}

TEST(ScenarioParser, SyntaxErrorsNameFileAndLine)
{
    // These texts fail on their form alone, whatever the keys mean. Where something is set twice,
    // the error stands at the second place and the message names the first. Several [gpu] sections
    // are allowed, but only one [driver].
    ExpectErrors({
        {"[driver]\ndisplays 2\n", 2, "expected 'key = value'"},
        {"[driver]\n\n[gpus]\n", 3, "unknown section [gpus]"},
        {"displays = 1\n", 1, "before the first section"},
        {"[driver]\n[gpu\n", 2, "without ']'"},
        {"[gpu]\nname = a\nname = b\n", 3, "set twice in this section (first at line 2)"},
        {"[driver]\n[gpu]\n[driver]\n", 3, "second [driver]"},
        {"[gpu]\nbad key = 1\n", 2, "bad key 'bad key'"},
        {"[gpu]\n= 1\n", 2, "bad key ''"},
    });
}

TEST(ScenarioParser, EveryErrorIsReportedNotOnlyTheFirst)
{
    std::string errors = BuildErrors("[gpu]\nname\n[nope]\n[gpu]\nx\n");
    EXPECT_THAT(errors, HasSubstr("t.scn:2: "));
    EXPECT_THAT(errors, HasSubstr("t.scn:3: "));
    EXPECT_THAT(errors, HasSubstr("t.scn:5: "));
}

TEST(ScenarioValues, BadValuesFailTheLoadAtTheirLine)
{
    // One character more than the 63 that a name may have.
    std::string longName(64, 'n');
    // Here the form is right but the value is not. Two cases need more than a check for equal
    // keys: i2c.92 and i2c.0x92 are different keys for one address, and fill can be given both on
    // the device line and as a key of its own. An i2c setting whose address has no device line is
    // an error as well, so a mistyped address does not pass unnoticed.
    ExpectErrors({
        {"[gpu]\n\nmemory.kb = lots\n", 3, "memory.kb: 'lots' is not a number"},
        {"[gpu]\npci.device = 0x10000\n", 2, "from 0 to 65535"},
        {"[gpu]\ntcc = 2\n", 2, "tcc:"},
        {"[gpu]\nname = " + longName + "\n", 2, "longer than 63"},
        {"[driver]\ndisplays = 129\n", 2, "displays:"},
        {"[driver]\nstatus.NvAPI_Nope = 1\n", 2, "unknown function 'NvAPI_Nope'"},
        {"[gpu]\nstatus.NvAPI_GPU_GetFullName = abc\n", 2, "not a 32-bit signed number"},
        {"[gpu]\nrefuse.NvAPI_I2CRead = 3, x\n", 2, "'x' in the list"},
        {"[gpu]\nrefuse.NvAPI_I2CRead = 0\n", 2, "record versions are 1 to 65535"},
        {"[gpu]\ni2c.zz = memory\n", 2, "address after 'i2c.'"},
        {"[gpu]\ni2c.92 = flash\n", 2, "unknown device model 'flash' (known: "},
        {"[gpu]\ni2c.92 = memory fil=1\n", 2, "not a setting of the memory model"},
        {"[gpu]\ni2c.92 = memory fill\n", 2, "'fill' is not name=value"},
        {"[gpu]\ni2c.92 = memory fill=1 fill=2\n", 2, "given twice"},
        {"[gpu]\ni2c.92 = memory fill=1\ni2c.92.fill = 2\n", 3, "also given on line 2"},
        {"[gpu]\ni2c.92 = memory\ni2c.92.data.a0 = 0g\n", 3, "two-digit hexadecimal bytes"},
        {"[gpu]\ni2c.92 = memory\ni2c.92.data.100 = 00\n", 3, "00 to ff"},
        {"[gpu]\ni2c.92 = nak x=1\n", 2, "takes no settings"},
        {"[gpu]\ni2c.92 = memory\ni2c.0x92 = nak\n", 3, "second device at the same address"},
        {"[gpu]\ni2c.94.fill = 1\n", 2, "does not declare"},
    });
}

// All values are stored as text and read by the getter that the caller chooses, so the same text
// can be valid for one getter and an error for another.
TEST(ScenarioValues, TypedGettersReadEveryForm)
{
    auto errors = std::make_shared<ErrorList>("t.scn");
    ValueStore v(errors);
    int line = 1;
    for (auto kv : std::vector<std::pair<const char*, const char*>>{
             {"dec", "16"}, {"hex", "0x10"}, {"bare", "10DE"}, {"neg", "-104"}, {"wrapped", "0xFFFFFF98"},
             {"min", "-2147483648"}, {"max", "2147483647"}, {"list", "1, 2 ,-3 0x10"}, {"bytes", "a0 01ff"},
             {"text", "two words"}, {"top", "0xFFFFFFFF"}})
        ASSERT_TRUE(v.Set(kv.first, kv.second, line++));
    EXPECT_EQ(v.Int("dec", 0), 16u);
    EXPECT_EQ(v.Int("hex", 0), 16u);
    EXPECT_EQ(v.Int("top", 0), 0xFFFFFFFFu);
    // Hex reads digits without a prefix as hexadecimal, and accepts 0x as well; Int needs the 0x
    // to do so.
    EXPECT_EQ(v.Hex("bare", 0), 0x10DEu);
    EXPECT_EQ(v.Hex("hex", 0), 0x10u);
    EXPECT_EQ(v.Signed("neg", 0), -104);
    // Hexadecimal text may give the 32-bit pattern of a negative number: 0xFFFFFF98 is 0x68, or
    // 104, below 2^32 and so reads as -104.
    EXPECT_EQ(v.Signed("wrapped", 0), -104);
    EXPECT_EQ(v.Signed("min", 0), INT_MIN);
    EXPECT_EQ(v.Signed("max", 0), INT_MAX);
    // Commas, spaces or both separate the entries, and each entry may be negative or hexadecimal.
    EXPECT_THAT(v.IntList("list"), ElementsAre(1, 2, -3, 16));
    // Bytes are always hexadecimal pairs, and the space between them is optional: "01ff" is two
    // bytes.
    EXPECT_THAT(v.Bytes("bytes"), ElementsAre(0xA0, 0x01, 0xFF));
    EXPECT_EQ(v.Text("text"), "two words");
    EXPECT_TRUE(errors->Empty()) << errors->Text();

    // Unset keys give the defaults and are no error.
    EXPECT_FALSE(v.Has("unset"));
    EXPECT_EQ(v.Int("unset", 7), 7u);
    EXPECT_EQ(v.Hex("unset", 8), 8u);
    EXPECT_EQ(v.Signed("unset", -9), -9);
    EXPECT_TRUE(v.IntList("unset").empty());
    EXPECT_TRUE(v.Bytes("unset").empty());
    EXPECT_EQ(v.Text("unset", "d"), "d");
    EXPECT_TRUE(errors->Empty());
}

TEST(ScenarioValues, BadTextGivesTheDefaultAndAnErrorAtItsLine)
{
    // Several texts sit just past a limit: 256 for the maximum of 255 given to Int, 4294967296 for
    // 32 bits, and 2147483648 and -2147483649 for the signed range. "a 0b" fails because a byte
    // needs both digits, and "0x01" because Bytes takes no prefix.
    struct Case {
        const char* text;
        int getter; // 0 Int (max 255), 1 Hex, 2 Signed, 3 IntList, 4 Bytes
    } cases[] = {
        {"-1", 0}, {"12x", 0}, {"", 0}, {"0x", 0}, {"256", 0}, {"4294967296", 0}, {"0xg", 1}, {"2147483648", 2},
        {"-2147483649", 2}, {"0x100000000", 2}, {"1,,x", 3}, {"abc", 4}, {"a 0b", 4}, {"0x01", 4},
    };
    for (const auto& c : cases) {
        // A new list for each case, so the error checked at the end can only come from this text.
        auto errors = std::make_shared<ErrorList>("t.scn");
        ValueStore v(errors);
        v.Set("k", c.text, 7);
        switch (c.getter) {
        // None of the texts reads as 5, so a 5 can only be the default.
        case 0: EXPECT_EQ(v.Int("k", 5, 255), 5u); break;
        case 1: EXPECT_EQ(v.Hex("k", 5), 5u); break;
        case 2: EXPECT_EQ(v.Signed("k", 5), 5); break;
        // One bad entry empties the whole list; the valid 1 in "1,,x" is not returned alone.
        case 3: EXPECT_TRUE(v.IntList("k").empty()); break;
        case 4: EXPECT_TRUE(v.Bytes("k").empty()); break;
        }
        EXPECT_THAT(errors->Text(), StartsWith("t.scn:7: k: ")) << c.text;
    }
}

TEST(GpuTable, ReadsTheGpuValuesWithTheirDefaults)
{
    std::string errors;
    // The status of NvAPI_GPU_GetFullName is set for the driver and again for the first GPU, which
    // lets the lookups below show which entry wins. The second GPU sets none and must fall back to
    // the driver's.
    auto world = BuildWorld("[driver]\nstatus.NvAPI_GPU_GetFullName = -104\n"
                            "[gpu]\npci.device = 0x1B06\npci.subvendor = 4\npci.subdevice = 0x3\n"
                            "status.NvAPI_GPU_GetFullName = 0xFFFFFFFF\nrefuse.NvAPI_I2CRead = 3 2\n"
                            "[gpu]\ntcc = 1\npci.vendor = 0x1234\npci.ext_device = 0x99\n",
                            "t.scn", errors);
    ASSERT_TRUE(world) << errors;
    // The [driver] section does not give displays, so this is its default.
    EXPECT_EQ(world->displays, 0u);
    ASSERT_EQ(world->gpus.size(), 2u);
    const SimGpu& a = world->gpus[0];
    const SimGpu& b = world->gpus[1];
    EXPECT_FALSE(a.tcc);
    EXPECT_EQ(a.vendor, 0x10DE); // an NVIDIA GPU unless told
    EXPECT_EQ(a.device, 0x1B06);
    EXPECT_EQ(a.extDevice, 0x1B06); // the internal device id unless told
    EXPECT_EQ(a.subVendor, 4);
    EXPECT_EQ(a.subDevice, 3);
    EXPECT_EQ(a.name, "");
    EXPECT_TRUE(b.tcc);
    EXPECT_EQ(b.vendor, 0x1234);
    EXPECT_EQ(b.extDevice, 0x99);

    uint32_t fullName, i2cRead;
    ASSERT_TRUE(InterfaceIdByName("NvAPI_GPU_GetFullName", fullName));
    ASSERT_TRUE(InterfaceIdByName("NvAPI_I2CRead", i2cRead));
    EXPECT_EQ(*world->Injected(fullName, &a), -1); // the GPU's own entry wins
    EXPECT_EQ(*world->Injected(fullName, &b), -104);
    // A call without a GPU can only use the driver's entry.
    EXPECT_EQ(*world->Injected(fullName, nullptr), -104);
    // Null means that nothing is injected, so callers must test the pointer before they read a
    // status from it.
    EXPECT_EQ(world->Injected(i2cRead, &a), nullptr);
    EXPECT_TRUE(world->Refuses(i2cRead, &a, 2));
    EXPECT_FALSE(world->Refuses(i2cRead, &a, 1));
    // Refusals belong to the GPU section that lists them: version 3 is refused by the first GPU,
    // not by the second.
    EXPECT_FALSE(world->Refuses(i2cRead, &b, 3));
}

// A key that the load does not know is no error. It stays as text in the GPU's value store, where
// later code can read it with a typed getter.
TEST(GpuTable, KeysNothingReadsAtLoadAreKeptForLater)
{
    std::string errors;
    auto world = BuildWorld("[gpu]\nthermal.limit = 0x53\nfan.curve = 30, 50 70\nfuture.bad = soon\n", "t.scn",
                            errors);
    ASSERT_TRUE(world) << errors;
    const ValueStore& v = *world->gpus[0].values;
    EXPECT_EQ(v.Signed("thermal.limit", 0), 0x53);
    EXPECT_THAT(v.IntList("fan.curve"), ElementsAre(30, 50, 70));
    // Read at call time, a bad value can no longer fail the load: the default it is.
    EXPECT_EQ(v.Int("future.bad", 9), 9u);
}

TEST(GpuTable, TheBuiltInScenarioIsOneGtx1080Ti)
{
    std::string errors;
    // The built-in text goes through the same parser and checks as a file, so a mistake made while
    // editing it shows up here as a failed load.
    auto world = BuildWorld(DefaultScenarioText(), "<built-in>", errors);
    ASSERT_TRUE(world) << errors;
    EXPECT_EQ(world->displays, 2u);
    ASSERT_EQ(world->gpus.size(), 1u);
    const SimGpu& g = world->gpus[0];
    EXPECT_EQ(g.vendor, 0x10DE);
    EXPECT_EQ(g.device, 0x1B06);
    EXPECT_EQ(g.memoryKb, 11534336u);
    EXPECT_EQ(g.memoryType, 10u);
    EXPECT_EQ(g.memoryMaker, 10u);
    EXPECT_EQ(g.name, "NVIDIA GeForce GTX 1080 Ti");
    EXPECT_EQ(g.values->Text("vbios"), "86.02.39.00.01");
    EXPECT_EQ(g.devices.count(0x92), 1u);
}

TEST(DeviceModels, TheBuiltInModelsAreRegistered)
{
    // The test registers nothing itself: the models must already be in the registry when it is
    // first asked. Find gives null for an unknown name.
    ModelRegistry& r = ModelRegistry::Instance();
    EXPECT_NE(r.Find("memory"), nullptr);
    EXPECT_NE(r.Find("nak"), nullptr);
    EXPECT_EQ(r.Find("nope"), nullptr);
}

// The memory model: one-byte registers behind a pointer that wraps.
TEST(DeviceModels, MemoryKeepsAPointerThatWraps)
{
    std::string errors;
    // Addresses and register numbers in the keys are hexadecimal without a prefix, so i2c.92 is
    // found under 0x92. The three bytes at data.fe land in registers FE, FF and 00.
    auto world = BuildWorld("[gpu]\ni2c.92 = memory fill=0x11\ni2c.92.data.fe = 01 02 03\ni2c.92.data.10 = aa\n"
                            "i2c.90 = nak\n",
                            "t.scn", errors);
    ASSERT_TRUE(world) << errors;
    SimI2cDevice& m = *world->gpus[0].devices.at(0x92);
    uint8_t reg = 0xFE;
    uint8_t out[5] = {};
    // Initial contents: data.fe wraps into register 0; the rest is the fill byte.
    ASSERT_EQ(m.Read(&reg, 1, out, 5), nv::NVAPI_OK);
    EXPECT_THAT(out, ElementsAre(0x01, 0x02, 0x03, 0x11, 0x11));
    // Without a register address the transfer goes on where the last one ended.
    uint8_t more[2] = {};
    // Goes on from 03 and so reads 03 and 04, both still the fill byte.
    ASSERT_EQ(m.Read(nullptr, 0, more, 2), nv::NVAPI_OK);
    EXPECT_THAT(more, ElementsAre(0x11, 0x11));
    const uint8_t in[3] = {7, 8, 9};
    reg = 0xFF;
    // Puts 7 in FF, 8 in 00 and 9 in 01, so the read from 00 that follows must give 8 and 9.
    ASSERT_EQ(m.Write(&reg, 1, in, 3), nv::NVAPI_OK); // 0xFF, 0x00, 0x01
    reg = 0x00;
    uint8_t back[2] = {};
    ASSERT_EQ(m.Read(&reg, 1, back, 2), nv::NVAPI_OK);
    EXPECT_THAT(back, ElementsAre(8, 9));
    reg = 0x10;
    // Register 10 keeps its initial byte, since none of the transfers above reached it.
    ASSERT_EQ(m.Read(&reg, 1, back, 1), nv::NVAPI_OK);
    EXPECT_EQ(back[0], 0xAA);
    // Two register bytes are not this device's addressing.
    const uint8_t wide[2] = {0x10, 0x00};
    EXPECT_EQ(m.Read(wide, 2, back, 1), nv::NVAPI_I2C_ERROR);
    EXPECT_EQ(m.Write(wide, 2, in, 1), nv::NVAPI_I2C_ERROR);

    // The nak model stands for a device that refuses: reads and writes both fail, even with a
    // one-byte register address that the memory model would accept.
    SimI2cDevice& nak = *world->gpus[0].devices.at(0x90);
    EXPECT_EQ(nak.Read(&reg, 1, back, 1), nv::NVAPI_I2C_ERROR);
    EXPECT_EQ(nak.Write(&reg, 1, in, 1), nv::NVAPI_I2C_ERROR);
}

TEST(Journal, LinesAreEscapedJson)
{
    EXPECT_EQ(JsonEscape("a\"b\\c\nd\te\x01"), "a\\\"b\\\\c\\nd\\te\\u0001");
    const uint8_t bytes[] = {0x00, 0x9A, 0xFF};
    EXPECT_EQ(HexText(bytes, 3), "009aff");
    // The two -1 values are the port and the speed, which must come out as null, not as -1.
    I2cJournalFields i2c{true, 0x92, "a0", "01ff", -1, 1, -1, 1};
    EXPECT_EQ(JournalLine(JournalRecord{5, 0, "NvAPI_I2CWrite", -120, &i2c}),
              "{\"t\":5,\"gpu\":0,\"fn\":\"NvAPI_I2CWrite\",\"status\":-120,\"dir\":\"w\",\"dev\":\"92\","
              "\"reg\":\"a0\",\"data\":\"01ff\",\"port\":null,\"ddc\":1,\"speed\":null,\"ver\":1}");
    // Without I2C fields the line ends after the status. The function name is escaped like other
    // text, so a quote in it cannot break the line.
    EXPECT_EQ(JournalLine(JournalRecord{0, -1, "q\"", 0, nullptr}),
              "{\"t\":0,\"gpu\":-1,\"fn\":\"q\\\"\",\"status\":0}");
}
