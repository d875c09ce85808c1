// The lighting code against the simulated controllers: a device started on a
// scenario, the bus the program uses over it, and the journal's I2C transfers
// in their order with their times.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "lighting3/I2cBus.h"
#include "lighting3/LightingPacket.h"
#include "tests/gpu/DeviceTestSupport.h"

namespace lighttest {

struct Transfer {
    long long t;
    int gpu;
    std::string dir, dev, reg, data;
    int status;
};

// The journal's I2C transfers in their order.
inline std::vector<Transfer> ReadTransfers(const std::string& journal)
{
    std::vector<Transfer> out;
    for (const auto& line : simtest::ReadLines(journal)) {
        devtest::JsonObject o;
        if (!simtest::ParseJsonObject(line, o))
            continue;
        if (o["fn"].text != "NvAPI_I2CRead" && o["fn"].text != "NvAPI_I2CWrite")
            continue;
        out.push_back({o["t"].number, int(o["gpu"].number), o["dir"].text, o["dev"].text, o["reg"].text,
                       o["data"].text, int(o["status"].number)});
    }
    return out;
}

// One expected transfer: data nullptr compares nothing; pause is the least
// gap in ms before the next transfer.
struct Step {
    const char* dir;
    const char* dev;
    const char* reg;
    const char* data;
    int pause;
};

class LightingTest : public devtest::DeviceTest {
protected:
    void Start(const std::string& scenario)
    {
        Load(scenario);
        ASSERT_EQ(0, device.Initialize());
    }

    std::vector<Transfer> Transfers() { return ReadTransfers(journal); }

    // The journal holds exactly these transfers, each followed by its pause
    // (at most slack ms longer).
    void ExpectSteps(const std::vector<Step>& steps, int slack = 120)
    {
        std::vector<Transfer> got = Transfers();
        ASSERT_EQ(steps.size(), got.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("transfer " + std::to_string(i));
            EXPECT_EQ(steps[i].dir, got[i].dir);
            EXPECT_EQ(steps[i].dev, got[i].dev);
            EXPECT_EQ(steps[i].reg, got[i].reg);
            if (steps[i].data) {
                EXPECT_EQ(steps[i].data, got[i].data);
            }
            if (i + 1 < steps.size()) {
                long long gap = got[i + 1].t - got[i].t;
                EXPECT_GE(gap, steps[i].pause - 2); // the journal's clock ticks in whole ms
                EXPECT_LE(gap, steps[i].pause + slack);
            }
        }
    }

    long long Span()
    {
        std::vector<Transfer> got = Transfers();
        return got.empty() ? 0 : got.back().t - got.front().t;
    }

    NvGpuDevice device;
    DeviceI2cBus bus{&device};
};

inline std::string Hex(const uint8_t* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// A framed controller's 400-byte state block with the three configuration
// words and everything else zero.
inline std::vector<uint8_t> Block(uint16_t w0, uint16_t w1, uint16_t w2)
{
    std::vector<uint8_t> b(400, 0);
    const uint16_t w[3] = {w0, w1, w2};
    const size_t at[3] = {68, 79, 90};
    for (int i = 0; i < 3; ++i) {
        b[at[i]] = uint8_t(w[i] >> 8);
        b[at[i] + 1] = uint8_t(w[i]);
    }
    return b;
}

// A framed-controller frame as "command[payload hex]", the command in decimal.
inline std::string F(int command, std::initializer_list<int> payload)
{
    std::vector<uint8_t> bytes(payload.begin(), payload.end());
    return std::to_string(command) + "[" + Hex(bytes.data(), bytes.size()) + "]";
}

inline std::vector<uint8_t> Unhex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The frames written to 0x90 register 0x00 from transfer `from` on, as F
// writes them.
inline std::vector<std::string> FramesOf(const std::vector<Transfer>& all, size_t from)
{
    std::vector<std::string> out;
    for (size_t i = from; i < all.size(); ++i) {
        if (all[i].dir != "w" || all[i].dev != "90" || all[i].reg != "00")
            continue;
        std::vector<uint8_t> data = Unhex(all[i].data);
        LightingPacket p;
        EXPECT_EQ(1, ParseLightingPacket(&p, data.data(), data.size())) << all[i].data;
        out.push_back(std::to_string(p.Command) + "[" + Hex(p.Buffer, p.Length) + "]");
        FreeLightingPacket(&p);
    }
    return out;
}

} // namespace lighttest
