// The audio effects end to end on a playback device: the test run gives
// this program a sound server of its own with a null sink, Wine offers it
// as the default playback device, the test plays a tone into it through
// Wine's own audio interfaces, and the program reads the peaks through the
// stand-in endpoint's meter (Wine's endpoints have none) and writes them to
// the card's controller.
#include <atomic>
#include <cmath>

#include "app3/AudioMeter.h"
#include "tests/app3/AudioSupport.h"
#include "tests/support/Gtest.h"

#include <audioclient.h>

using namespace audiotest;

namespace {

const IID kIidAudioClient = {0x1CB9AD4C, 0xDBFA, 0x4C32, {0xB1, 0x78, 0xC2, 0xF5, 0x68, 0xA7, 0x03, 0xB2}};
const IID kIidRenderClient = {0xF294ACFC, 0x3146, 0x4483, {0xA7, 0xBF, 0xAD, 0xDC, 0xA7, 0xC2, 0x60, 0xE2}};

// A 440 Hz sine of the given peak on the default playback device, in the
// mix format (32-bit float), until the player goes. A thread of Wine's
// (a plain C++ thread may not call Windows).
class Tone {
public:
    explicit Tone(float peak) : peak_(peak)
    {
        thread_ = CreateThread(nullptr, 0, &Tone::Run, this, 0, nullptr);
    }
    ~Tone()
    {
        stop_ = true;
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    bool Started() const
    {
        while (!ready_)
            Sleep(10);
        return playing_;
    }

private:
    static DWORD WINAPI Run(void* self)
    {
        static_cast<Tone*>(self)->Play();
        return 0;
    }

    void Play()
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        IMMDeviceEnumerator* enumerator = nullptr;
        IMMDevice* device = nullptr;
        IAudioClient* client = nullptr;
        IAudioRenderClient* render = nullptr;
        WAVEFORMATEX* format = nullptr;
        UINT32 size = 0;
        playing_ = SUCCEEDED(CoCreateInstance(audio::kClsidDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                              audio::kIidDeviceEnumerator, reinterpret_cast<void**>(&enumerator))) &&
                   SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
                   SUCCEEDED(device->Activate(kIidAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client))) &&
                   SUCCEEDED(client->GetMixFormat(&format)) && format->wBitsPerSample == 32 &&
                   SUCCEEDED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 2000000, 0, format, nullptr)) &&
                   SUCCEEDED(client->GetService(kIidRenderClient, reinterpret_cast<void**>(&render))) &&
                   SUCCEEDED(client->GetBufferSize(&size)) && SUCCEEDED(client->Start());
        ready_ = true;
        double phase = 0;
        while (playing_ && !stop_) {
            UINT32 padding = 0;
            BYTE* data = nullptr;
            client->GetCurrentPadding(&padding);
            const UINT32 frames = size - padding;
            if (frames && render->GetBuffer(frames, &data) == S_OK) {
                float* sample = reinterpret_cast<float*>(data);
                for (UINT32 i = 0; i < frames; ++i) {
                    const float v = peak_ * float(std::sin(phase));
                    phase += 2 * 3.14159265358979 * 440 / format->nSamplesPerSec;
                    for (int c = 0; c < format->nChannels; ++c)
                        *sample++ = v;
                }
                render->ReleaseBuffer(frames, 0);
            }
            Sleep(10);
        }
        if (client)
            client->Stop();
        if (render)
            render->Release();
        if (client)
            client->Release();
        CoTaskMemFree(format);
        if (device)
            device->Release();
        if (enumerator)
            enumerator->Release();
        CoUninitialize();
    }

    const float peak_;
    std::atomic<bool> stop_{false}, ready_{false}, playing_{false};
    HANDLE thread_ = nullptr;
};

int Level(const std::string& hex) { return int(strtol(hex.c_str(), nullptr, 16)); }

class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.Install());
        endpoint.reset(new StandInEndpoint(app));
        ASSERT_TRUE(app.WriteFile(kConfig, ProgramSection("AudioMsg=1\r\n")));
        page = OpenPage(app, &main);
        ASSERT_NE(nullptr, page);
        // The page's window opened the meter of the null sink at once.
        ASSERT_TRUE(WaitFor([&] { return endpoint->Lines(app).size() >= 3; }));
        const std::vector<std::string> lines = endpoint->Lines(app);
        ASSERT_EQ("open", Step(lines[0]));
        ASSERT_EQ("endpoint 00000000", Step(lines[1]));
        ASSERT_EQ("meter 00000000", Step(lines[2]));
        PressButton(page, IDC_LEDE_SHINE);
        ASSERT_TRUE(WaitFor([&] { return Levels(app, 0).size() >= 20; }));
    }

    void TearDown() override
    {
        if (main)
            CloseNormally(app, main);
        endpoint.reset();
    }

    AppUnderTest app;
    std::unique_ptr<StandInEndpoint> endpoint;
    HWND main = nullptr;
    HWND page = nullptr;
};

} // namespace

// Silence writes 0 every tick; a tone of peak 0.5 writes its level (the
// peak x 100, truncated), never more; silence again brings 0 back.
TEST_F(AudioPlayback, AToneWritesItsLevelAndSilenceZero)
{
    for (const std::string& level : Levels(app, 0))
        EXPECT_EQ("00", level);
    size_t from = app.JournalLines().size();
    {
        Tone tone(0.5f);
        ASSERT_TRUE(tone.Started());
        ASSERT_TRUE(WaitFor([&] {
            for (const std::string& level : Levels(app, from))
                if (Level(level) >= 45)
                    return true;
            return false;
        }));
        Pump(500);
        for (const std::string& level : Levels(app, from))
            EXPECT_LE(Level(level), 50) << level;
    }
    Pump(1000);
    from = app.JournalLines().size();
    Pump(500);
    const std::vector<std::string> after = Levels(app, from);
    ASSERT_GE(after.size(), 10u);
    for (const std::string& level : after)
        EXPECT_EQ("00", level);
}

// Another effect leaves the feed running (the controller gets the level
// whatever it shows); Default ends it.
TEST_F(AudioPlayback, TheFeedGoesOnAfterStaticAndEndsAtDefault)
{
    PressButton(page, IDC_LEDE_STATIC);
    ASSERT_TRUE(WaitFor([&] { return Effects(app, 0).size() == 2; }));
    size_t from = app.JournalLines().size();
    Pump(1000);
    // Every 10 ms; a busy machine delivers fewer ticks.
    EXPECT_GE(Levels(app, from).size(), 30u);

    PressButton(page, IDC_LEDE_DEFAULT);
    ASSERT_TRUE(WaitFor([&] { return Effects(app, 0).size() == 3; }));
    Pump(300);
    from = app.JournalLines().size();
    Pump(1000);
    EXPECT_TRUE(Levels(app, from).empty());
}
