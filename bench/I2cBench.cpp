// i2cbench: how well the lighting code uses the GPU's I2C bus, against the
// simulated controllers. For the probe of each controller kind and for one
// zone change it prints the bytes put on the bus (address, register and data
// bytes, a repeated start's address for register reads; a refused transfer
// costs its address byte) against the data bytes the exchange carries, and
// the wall time against the bus time at 100 kHz (9 bits a byte) plus the
// pauses the protocol prescribes. The simulated bus itself takes no time, so
// a wall time under that floor shows what a real 100 kHz bus would add.
#include <chrono>
#include <cstdio>
#include <string>

#include "lighting3/ControllerProbe.h"
#include "lighting3/LedEProtocol.h"
#include "framework/WinePath.h"
#include "nvapi/NvApi.h"
#include "sim/SimControl.h"

namespace {

// Counts every transfer and pause on the way to the device.
class CountingBus : public I2cBus {
public:
    explicit CountingBus(I2cBus& inner) : inner_(inner) {}
    using I2cBus::Read;
    using I2cBus::Write;
    int Read(int gpu, I2cTransfer t) override { return Count(inner_.Read(gpu, t), t, true); }
    int Write(int gpu, I2cTransfer t) override { return Count(inner_.Write(gpu, t), t, false); }
    void Pause(uint32_t ms) override
    {
        pausesMs += ms;
        inner_.Pause(ms);
    }

    long long transfers = 0, wireBytes = 0, dataBytes = 0, pausesMs = 0;

private:
    int Count(int result, const I2cTransfer& t, bool read)
    {
        ++transfers;
        if (result != 0) {
            wireBytes += 1;
            return result;
        }
        wireBytes += 1 + t.RegisterAddressSize + t.DataSize + (read && t.RegisterAddressSize ? 1 : 0);
        dataBytes += t.DataSize;
        return result;
    }
    I2cBus& inner_;
};

template <typename Fn>
void Measure(const char* name, const char* scenario, Fn run)
{
    auto load = reinterpret_cast<sim::PFN_SimLoadScenarioText>(nv::QueryNvApi(sim::kSimLoadScenarioTextId));
    if (!load || load(scenario) != sim::kSimOk) {
        printf("%s: scenario not loaded\n", name);
        return;
    }
    NvGpuDevice device;
    device.Initialize();
    DeviceI2cBus deviceBus(&device);
    CountingBus bus(deviceBus);
    auto begin = std::chrono::steady_clock::now();
    run(bus);
    double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    double busMs = bus.wireBytes * 9 / 100.0; // 100 kHz: 100 bits a millisecond
    double floorMs = busMs + bus.pausesMs;
    printf("%-24s transfers=%lld wire_bytes=%lld data_bytes=%lld byte_efficiency=%.2f "
           "bus_ms=%.1f pauses_ms=%lld wall_ms=%.1f wall_over_bus_and_pauses=%.2f\n",
           name, bus.transfers, bus.wireBytes, bus.dataBytes,
           bus.wireBytes ? double(bus.dataBytes) / bus.wireBytes : 0.0, busMs, bus.pausesMs, wallMs,
           floorMs > 0 ? wallMs / floorMs : 0.0);
}

void Probe(I2cBus& bus)
{
    LightingProbeState state;
    ProbeCurrentController(bus, state, -1, 0);
}

void ZoneChange(I2cBus& bus, int layout)
{
    LedELink link(bus);
    link.LayoutType = layout;
    LedEZoneSetting setting = {};
    setting.Effect = 1;
    setting.Red = 255;
    setting.Brightness = 100;
    link.SendBlock(LedEZoneFrame(1, 0, 1, 0, setting));
}

} // namespace

int main()
{
    if (!nv::LoadNvApi(WindowsPathFromUnix(u"" BRV_BENCH_DIST))) {
        printf("the simulated driver did not load from %s\n", BRV_BENCH_DIST);
        return 1;
    }
    Measure("probe none", "[gpu]\npci.device = 0x1B06\n", Probe);
    Measure("probe generation E", "[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K281E\n", Probe);
    Measure("probe generation A", "[gpu]\npci.device = 0x1B06\ni2c.90 = led-a status=02\n", Probe);
    Measure("probe generation C", "[gpu]\npci.device = 0x1B06\ni2c.90 = led-c\n", Probe);
    Measure("probe generation D", "[gpu]\npci.device = 0x1B06\ni2c.92 = led-d\n", Probe);
    Measure("per-GPU kind, none", "[gpu]\npci.device = 0x1B06\n",
            [](I2cBus& bus) { ProbeGpuLightingKind(bus, 0); });
    Measure("zone change layout 0", "[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K281E\n",
            [](I2cBus& bus) { ZoneChange(bus, 0); });
    Measure("zone change layout 2", "[gpu]\npci.device = 0x2204\ni2c.92 = mcu-e code=K317E\n",
            [](I2cBus& bus) { ZoneChange(bus, 2); });
    return 0;
}
