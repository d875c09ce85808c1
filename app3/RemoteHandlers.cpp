/*
 * Handles the remote commands for GPU values, profiles, fans and the key file, and holds the
 * tables that pair request ids with handlers. A handler copies the GPU's record under
 * GpuStateLock, checks it, and writes reply fields at fixed byte offsets. A command that sets
 * hardware values works on the live entry of g_GpuStates instead, since the copy does not follow
 * later changes. Handlers that need the main window translate the record into the window's own GPU
 * number first, because the two lists can be in different order.
 */
#include "app3/RemoteHandlers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app3/AdvanceDlg.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/RemoteRecord.h"
#include "gpu/DriverRanges.h"
#include "gpu/GpuState.h"

using namespace remote_id;
using namespace remote_detail;

namespace remote_detail {

namespace {

// FromHandlePermanent finds only windows that MFC already wraps on the calling thread, so this
// must run on the thread that owns the window. A handle it does not know, or a window of another
// class, gives null.
CBrenvaltoDlg* MainWindowOf(HWND window)
{
    return dynamic_cast<CBrenvaltoDlg*>(CWnd::FromHandlePermanent(window));
}

// Records count GPUs last enumerated first; the window counts them as its
// device does (TCC GPUs first). The same handle is the same GPU.
int DeviceIndexOf(const CBrenvaltoDlg& window, const Record& r)
{
    // An unfilled record is turned away first, so that its handle is not compared with the
    // window's handles.
    if (!r.Valid())
        return -1;
    // The count is held to the size of the handle array. The loop also stops at kFanSettingsGpus,
    // because the result is used as an index into the window's fan settings too.
    const int count = window.Device.GpuCount < NvGpuDevice::kMaxGpus ? window.Device.GpuCount : NvGpuDevice::kMaxGpus;
    for (int k = 0; k < count && k < kFanSettingsGpus; ++k)
        if (window.Device.GpuHandles[k] == r.state.Handle)
            return k;
    // No match gives -1, which must not reach an array; handlers test the WindowGpu before they
    // index with it.
    return -1;
}

} // namespace

// Returns a copy, so a handler can read related fields from one moment without holding the lock.
// With an index out of range the record stays as constructed, and the caller must ask Valid()
// before using its state.
Record RecordOf(const RemoteMessage& request)
{
    Record r;
    // The index arrives unsigned. Read as signed, 0xFFFFFFFF becomes -1 and fails the lower bound.
    const int32_t index = static_cast<int32_t>(request.GpuIndex());
    // One lock covers both the range check and the copy, so the count that admitted the index
    // still holds when the entry is read.
    CScopedLock lock(GpuStateLock);
    if (index >= 0 && index < g_GpuStateCount) {
        r.index = index;
        r.state = g_GpuStates[index];
    }
    return r;
}

// Fills the first 16 bytes: magic, reply id, status and GPU. Values of replies that use this
// header therefore start at byte 16.
void PutHeader(RemoteMessage& reply, uint32_t id, uint32_t status, uint32_t gpu)
{
    reply.Put(0, RemoteMagic);
    reply.Put(4, id);
    reply.Put(8, status);
    reply.Put(12, gpu);
}

bool WindowGpu::IsCurrent() const { return window && gpu == window->CurrentGpu; }

// The GPU number is looked up only when there is a window, since it has a meaning only in that
// window's list.
WindowGpu WindowGpuOf(HWND mainWindow, const Record& r)
{
    WindowGpu w;
    w.window = MainWindowOf(mainWindow);
    if (w.window)
        w.gpu = DeviceIndexOf(*w.window, r);
    return w;
}

} // namespace remote_detail

namespace {

// The pause after a manual setting of fan 1, before the reply goes.
constexpr DWORD kFanSettlePauseMs = 2000;
// Compared with the upper 16 bits of InternalDeviceId; RemoteApplyKeyFile refuses any other
// device.
constexpr uint32_t kKeyFileDevice = 0x1B82;

// Text into a fixed field of the reply: zero-filled, no terminator when full.
void PutText(RemoteMessage& reply, size_t offset, size_t size, const char* text)
{
    // The search for the end stops at the field size, so a longer text is cut: 40 characters into
    // a 32-byte field copy 32 bytes and leave no room for a zero. Only the text's own bytes are
    // written here.
    size_t n = strnlen(text, size);
    memcpy(reply.bytes + offset, text, n);
}

// Narrows by clamping, so a large product keeps its sign: 3,000,000 * 1000 gives 2,147,483,647 and
// not a negative number.
int32_t Saturated(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// Percent to thousandths of a percent, without wrapping.
uint32_t PowerFromPercent(int percent)
{
    // The product is formed in 64 bits before it is limited: 120 gives 120000, and a negative
    // percentage gives 0.
    const int64_t value = int64_t{percent} * 1000;
    return value <= 0 ? 0 : value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

uint32_t StatusOf(const Record& r) { return r.Valid() ? kRemoteOk : kRemoteBadGpu; }

// The request's record, and the common reply header for it.
Record Begin(const RemoteMessage& request, RemoteMessage& reply, uint32_t command)
{
    Record r = RecordOf(request);
    // A reply's id is its request's id plus one, as 0x402 is answered by 0x403. The header is
    // written for a bad index as well, so the sender still gets a status.
    PutHeader(reply, command + 1, StatusOf(r), request.GpuIndex());
    return r;
}

// What the tuning panel shows after a remote set: what the record holds now,
// in the panel's units (MHz, percent, and millivolts where the record keeps
// microvolts).
struct PanelValues {
    int core, volt, mem, power, temp, display;
};

// Reads the live record again rather than the handler's copy, which dates from before the setters
// ran. The index must already have been checked. Divisions drop the fraction: an offset of 150500
// shows as 150.
PanelValues PanelValuesOf(int record)
{
    CScopedLock lock(GpuStateLock);
    const GpuState& s = g_GpuStates[record];
    // The voltage setter installed in the record tells which unit its Voltage field is in.
    const bool microvolts = s.SetVoltage == SetOverVoltagePstates;
    return {s.GraphicsOffset / 1000,
            microvolts ? s.Voltage / 1000 : s.Voltage,
            s.MemoryOffset / 1000,
            static_cast<int>(s.PowerLimit / 1000),
            s.ThermalLimit,
            static_cast<int>(s.PixelClock)};
}

// The fan number counts from 0, while the field names count from 1. The pointer leads into the
// settings themselves, so writing through it changes the stored curve.
FanCurvePoint* FanPoints(::GpuFanSettings& settings, int fan)
{
    return fan == 1 ? settings.Fan2Points : settings.Fan1Points;
}

// The values of the key file named in the configuration file; a key that is
// missing or not a number loads nothing.
struct KeyFileValues {
    // The flags keep a key whose value is 0 apart from a key that gave nothing.
    int core, mem, volt, power;
    bool hasCore, hasMem, hasVolt, hasPower;
    bool Any() const { return hasCore || hasMem || hasVolt || hasPower; }
};

// Writes *value only on success, so a failed read leaves the caller's number as it was.
bool ReadKeyNumber(const char16_t* file, const char16_t* key, int* value)
{
    // Takes at most 31 characters and the terminator; a longer value is cut before it is parsed.
    char16_t text[32] = {};
    GetPrivateProfileStringW(u"Brenvalto", key, u"", text, 32, file);
    std::string narrow;
    for (const char16_t* p = text; *p; ++p) {
        if (*p > 0x7F)
            return false;
        // The cast loses nothing, because characters above 0x7F have already been refused.
        narrow += static_cast<char>(*p);
    }
    char* end = nullptr;
    long long v = strtoll(narrow.c_str(), &end, 10);
    // The whole text must be a decimal number: "12abc" and "1.5" both stop the parse early and are
    // refused.
    if (narrow.empty() || *end != 0)
        return false;
    *value = Saturated(v);
    return true;
}

// Finds the key file through the configuration file, then reads its four keys. Only keys that gave
// a number overwrite the panel's fields; the others keep their earlier values. The returned flags
// tell the caller which settings to apply.
KeyFileValues LoadKeyFile(CAdvanceDlg& panel)
{
    char16_t file[260] = {};
    GetPrivateProfileStringW(u"Brenvalto", u"KeyFile", u"", file, 260, panel.ConfigPath);
    KeyFileValues v = {};
    v.hasCore = ReadKeyNumber(file, u"GPUCLK", &v.core);
    v.hasMem = ReadKeyNumber(file, u"MEMCLK", &v.mem);
    v.hasVolt = ReadKeyNumber(file, u"VOLT", &v.volt);
    v.hasPower = ReadKeyNumber(file, u"POWER", &v.power);
    if (v.hasCore)
        panel.KeyCoreOffset = v.core;
    if (v.hasMem)
        panel.KeyMemOffset = v.mem;
    if (v.hasVolt)
        panel.KeyVoltage = v.volt;
    if (v.hasPower)
        panel.KeyPower = v.power;
    return v;
}

} // namespace

// ---- the tables ----

const RemoteCommandEntry* BrenvaltoCommandTable()
{
    // The third column names the state reader that goes with a change, and 0 stands for none. Its
    // non-zero ids must also have a row in BrenvaltoBroadcastTable. The row with id 0 closes the
    // table, so new commands go above it.
    static const RemoteCommandEntry rows[] = {
        {kGetGpuValue, RemoteGetGpuValue, 0},
        {kGetMonitorValue, RemoteGetMonitorValue, 0},
        {kGetFanValue, RemoteGetFanValue, 0},
        {kSetGpuValue, RemoteSetGpuValue, 0},
        {kSetFanValue, RemoteSetFanValue, 0},
        {kLoadProfile, RemoteLoadProfile, kGetCorvelaValue},
        {kSaveProfile, RemoteSaveProfile, 0},
        {kGetFanCurve, RemoteGetFanCurve, 0},
        {kSetFanCurve, RemoteSetFanCurve, kGetFanCurve},
        {kGetGpuRange, RemoteGetGpuRange, 0},
        {kGetCorvelaValue, RemoteGetCorvelaValue, 0},
        {kSetCorvela1Value, RemoteSetCorvela1Value, kGetCorvelaValue},
        {kSetCorvela2Value, RemoteSetCorvela2Value, kGetCorvelaValue},
        {kSetCorvela3Value, RemoteSetCorvela3Value, kGetCorvelaValue},
        {kSetCorvela4Value, RemoteSetCorvela4Value, kGetCorvelaValue},
        {kGetCorvelaSwitch, RemoteGetCorvelaSwitch, 0},
        {kSetCorvelaSwitch, RemoteSetCorvelaSwitch, kGetCorvelaSwitch},
        {kGetFanStopLight, RemoteGetFanStopLight, 0},
        {kSetFanStopLight, RemoteSetFanStopLight, kGetFanStopLight},
        {kApplyKeyFile, RemoteApplyKeyFile, 0},
        {kGetGpuDefault, RemoteGetGpuDefault, 0},
        {kGetGpuCount, RemoteGetGpuCount, 0},
        {kGetGpuInfo, RemoteGetGpuInfo, 0},
        {0, RemoteNoReply, 0},
    };
    return rows;
}

const BroadcastEntry* BrenvaltoBroadcastTable()
{
    // These are the ids used in the third column of the command table; the two must be kept in
    // step.
    static const BroadcastEntry rows[] = {
        {kGetCorvelaValue, RemoteGetCorvelaValue},
        {kGetCorvelaSwitch, RemoteGetCorvelaSwitch},
        {kGetFanStopLight, RemoteGetFanStopLight},
        {kGetFanCurve, RemoteGetFanCurve},
        {0, RemoteNoReply},
    };
    return rows;
}

// ---- GPUs ----

int RemoteGetGpuCount(const RemoteMessage&, RemoteMessage& reply, HWND)
{
    int count;
    {
        CScopedLock lock(GpuStateLock);
        count = g_GpuStateCount;
    }
    // The count travels in the header's GPU field at byte 12, and no values follow.
    PutHeader(reply, kGetGpuCount + 1, kRemoteOk, static_cast<uint32_t>(count));
    return 1;
}

// This reply has a shorter header of its own: byte 8 holds the GPU index where other replies have
// a status, and the texts begin at byte 12. A bad index is answered with those 12 bytes alone
// filled in.
int RemoteGetGpuInfo(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    reply.Put(0, RemoteMagic);
    reply.Put(4, kGetGpuInfo + 1);
    reply.Put(8, request.GpuIndex());
    const Record r = RecordOf(request);
    if (!r.Valid())
        return 1;
    const GpuState& s = r.state;
    char text[32];
    PutText(reply, 12, 32, s.FullName);
    // The version is kept in hundredths, so 38165 prints as 381.65.
    snprintf(text, sizeof text, "ForceWare %.2f", s.DriverVersion / 100.0);
    PutText(reply, 44, 32, text);
    PutText(reply, 76, 32, s.VbiosText);
    reply.Put(108, s.CoreCount);
    // Adding 512 rounds to the nearest megabyte: 1536 KB gives 2048 / 1024 = 2. The sum is 64 bits
    // wide so that it cannot wrap.
    const uint32_t megabytes = static_cast<uint32_t>((uint64_t{s.FrameBufferKb} + 512) / 1024);
    snprintf(text, sizeof text, "%u MB %s %s", megabytes, MemoryTypeName(s.MemoryType), MemoryMakerName(s.MemoryMaker));
    PutText(reply, 112, 32, text);
    reply.Put(144, s.BusWidth);
    reply.Put(148, s.GraphicsBaseClock);
    reply.Put(152, s.GraphicsBoostClock);
    reply.Put(156, s.InternalDeviceId & 0xFFFF);
    reply.Put(160, s.InternalDeviceId >> 16);
    reply.Put(164, s.SubsystemId & 0xFFFF);
    reply.Put(168, s.SubsystemId >> 16);
    PutText(reply, 172, 32, "V 3.0.0.001");
    // The lighting kind needs a GPU the window knows and an index below 4; otherwise byte 204 is
    // not written.
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    if (w && w.gpu < 4)
        reply.Put(204, static_cast<uint32_t>(w.window->GpuLightingKind[w.gpu]));
    reply.Put(208, s.FanPathFlag);
    return 1;
}

int RemoteGetGpuValue(const RemoteMessage& request, RemoteMessage& reply, HWND)
{
    const Record r = Begin(request, reply, kGetGpuValue);
    if (!r.Valid())
        return 1;
    const GpuState& s = r.state;
    // The order of this array is the reply's layout: entry i goes to byte 16 + 4 * i, from
    // GraphicsClock at 16 to PixelClock at 92. Inserting an entry would move all later ones.
    // Negative offsets keep their bit pattern, so the receiver must read them as signed.
    const uint32_t values[] = {s.GraphicsClock,
                               uint32_t(s.GraphicsOffset),
                               uint32_t(s.GraphicsOffsetMax),
                               uint32_t(s.GraphicsOffsetMin),
                               uint32_t(s.Voltage),
                               uint32_t(s.VoltageMax),
                               uint32_t(s.VoltageMin),
                               s.MemoryClock,
                               uint32_t(s.MemoryOffset),
                               uint32_t(s.MemoryOffsetMax),
                               uint32_t(s.MemoryOffsetMin),
                               s.PowerLimit,
                               s.PowerDefault,
                               s.PowerMax,
                               s.PowerMin,
                               uint32_t(s.ThermalLimit),
                               uint32_t(s.ThermalDefault),
                               uint32_t(s.ThermalMax),
                               uint32_t(s.ThermalMin),
                               s.PixelClock};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        reply.Put(16 + 4 * i, values[i]);
    return 1;
}

int RemoteSetGpuValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = Begin(request, reply, kSetGpuValue);
    if (!r.Valid())
        return 1;
    GpuState& s = g_GpuStates[r.index];
    // The request's order is core offset, voltage, memory offset: the two clock offsets at bytes
    // 12 and 20 go into one call, with the voltage at 16 between them. The setters called through
    // the record are the ones chosen for this GPU, and the values reach them unconverted.
    s.SetClockOffsets(s, static_cast<int32_t>(request.Get(12)), static_cast<int32_t>(request.Get(20)));
    s.SetVoltage(s, static_cast<int32_t>(request.Get(16)));
    SetGpuPowerLimit(s, request.Get(24));
    SetGpuThermalLimit(s, static_cast<int32_t>(request.Get(28)));
    SetGpuPixelClock(s, request.Get(32));

    const WindowGpu w = WindowGpuOf(mainWindow, r);
    if (w) {
        // Read only after the setters above, so the panel is given what the record now holds and
        // not what was asked for.
        const PanelValues v = PanelValuesOf(r.index);
        w.window->SetGpuValue(w.gpu, v.core, v.volt, v.mem, v.power, v.temp, v.display);
    }
    return 1;
}

int RemoteGetGpuDefault(const RemoteMessage& request, RemoteMessage& reply, HWND)
{
    const Record r = Begin(request, reply, kGetGpuDefault);
    if (!r.Valid())
        return 1;
    reply.Put(16, uint32_t(r.state.GraphicsOffsetDefault));
    reply.Put(20, uint32_t(r.state.MemoryOffsetDefault));
    reply.Put(24, r.state.PowerDefault);
    reply.Put(28, uint32_t(r.state.ThermalDefault));
    reply.Put(32, r.state.PixelClock);
    return 1;
}

int RemoteGetGpuRange(const RemoteMessage& request, RemoteMessage& reply, HWND)
{
    const Record r = Begin(request, reply, kGetGpuRange);
    if (!r.Valid())
        return 1;
    // The limit is twice the top clock, doubled in 64 bits and clamped: 1,900,000 gives 3,800,000.
    // Values in this reply stand 8 bytes apart, and the 4 bytes between them are not written.
    reply.Put(16, uint32_t(Saturated(2 * int64_t{r.state.TopGraphicsClock})));
    reply.Put(24, uint32_t(Saturated(2 * int64_t{r.state.TopMemoryClock})));
    reply.Put(32, 1600000);
    reply.Put(40, 120);
    reply.Put(48, 100);
    reply.Put(56, 100);
    return 1;
}

int RemoteGetMonitorValue(const RemoteMessage& request, RemoteMessage& reply, HWND)
{
    // The values come from the record as it was last filled; no new measurement is started here.
    const Record r = Begin(request, reply, kGetMonitorValue);
    if (!r.Valid())
        return 1;
    reply.Put(16, r.state.GraphicsClock);
    reply.Put(20, r.state.MemoryClock);
    reply.Put(24, r.state.CoreVoltage);
    reply.Put(28, uint32_t(r.state.Temperature));
    reply.Put(32, r.state.GpuLoad);
    reply.Put(36, r.state.MemoryLoad);
    return 1;
}

// ---- profiles ----

int RemoteLoadProfile(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = Begin(request, reply, kLoadProfile);
    const int32_t profile = static_cast<int32_t>(request.Get(12));
    // The profile number is echoed even when it is out of range and nothing gets loaded.
    reply.Put(16, uint32_t(profile));
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    // Profiles count from 1 in the request and from 0 in the window, so 3 loads profile 2 there.
    if (w && profile >= 1 && profile <= 3)
        w.window->LoadProfile(profile - 1, w.gpu);
    return 1;
}

int RemoteSaveProfile(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = RecordOf(request);
    const int32_t profile = static_cast<int32_t>(request.Get(12));
    // This header ends after the status at byte 8 and carries no GPU index, so PutHeader is not
    // used.
    reply.Put(0, RemoteMagic);
    reply.Put(4, kSaveProfile + 1);
    reply.Put(8, StatusOf(r));
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    // The window receives the request's bytes along with the profile number, as the values to save
    // travel in the request.
    if (w && profile >= 1 && profile <= 3)
        w.window->SaveProfile(profile - 1, w.gpu, request.bytes);
    return 1;
}

// ---- fans ----

int RemoteGetFanValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = Begin(request, reply, kGetFanValue);
    if (!r.Valid())
        return 1;
    reply.Put(16, uint32_t(r.state.Temperature));
    // Speeds and modes come from the window's fan settings, not from the record. Without a match
    // in the window only the temperature is sent.
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    if (w) {
        const ::GpuFanSettings& f = w.window->GpuFanSettings[w.gpu];
        reply.Put(20, uint32_t(f.Fan1Speed));
        reply.Put(24, uint32_t(f.Fan1Mode));
        reply.Put(28, uint32_t(f.Fan2Speed));
        reply.Put(32, uint32_t(f.Fan2Mode));
    }
    return 1;
}

int RemoteSetFanValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = Begin(request, reply, kSetFanValue);
    const int32_t fan = static_cast<int32_t>(request.Get(28));
    // The fan number must be checked before it picks the offsets below: fan 0 has its mode and
    // speed at bytes 12 and 16, fan 1 at 20 and 24.
    if (!r.Valid() || (fan != 0 && fan != 1))
        return 1;
    const int32_t mode = static_cast<int32_t>(request.Get(fan == 0 ? 12 : 20));
    const int speed = FanLevelWithin(static_cast<int32_t>(request.Get(fan == 0 ? 16 : 24)));
    GpuState& s = g_GpuStates[r.index];
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    // Mode 0 hands the fans back to automatic control and mode 1 sets a fixed speed. Another mode
    // changes nothing but is still answered.
    if (mode == 0) {
        // FanPathFlag picks the driver interface: 0 means cooler levels, any other value the
        // separate fan coolers. Setting and restoring must use the same one.
        if (r.state.FanPathFlag == 0)
            SetGpuCoolerLevel(s, nv::kCoolerPolicyAuto, 0);
        else
            RestoreGpuFanCoolers(s);
        if (w)
            w.window->SetFanValue(w.gpu, 0, 0, 0);
    } else if (mode == 1) {
        // The cooler levels drive one cooler, fan 1's: fan 2 has none to set.
        if (r.state.FanPathFlag == 0) {
            if (fan == 0)
                SetGpuCoolerLevel(s, nv::kCoolerPolicyManual, static_cast<uint32_t>(speed));
        } else {
            // This call counts fans from 1, so the request's fan 0 is passed as 1.
            SetGpuFanCoolersLevel(s, static_cast<uint32_t>(speed), static_cast<uint32_t>(fan + 1));
        }
        // Only asks for the pause; the window is updated at once.
        if (fan == 0)
            RequestReplyPause(kFanSettlePauseMs);
        if (w)
            w.window->SetFanValue(w.gpu, speed, 1, fan);
    }
    return 1;
}

// Fan 1's curve: the request names no fan (nor does the broadcast's).
int RemoteGetFanCurve(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = Begin(request, reply, kGetFanCurve);
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    // Without a match in the window there is no stored curve, and the reply is the header alone.
    if (!w)
        return 1;
    const FanCurvePoint* points = FanPoints(w.window->GpuFanSettings[w.gpu], 0);
    for (int k = 0; k < kFanCurvePointCount; ++k)
        reply.Put(16 + 4 * k, uint32_t(points[k].Row));
    return 1;
}

int RemoteSetFanCurve(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = Begin(request, reply, kSetFanCurve);
    const int32_t fan = static_cast<int32_t>(request.Get(52));
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    // Nothing was stored, so the sender gets its reply but no broadcast follows.
    if (!w || (fan != 0 && fan != 1))
        return kReplyWithoutBroadcast;
    CBrenvaltoDlg& window = *w.window;
    FanCurvePoint* points = FanPoints(window.GpuFanSettings[w.gpu], fan);
    for (int k = 0; k < kFanCurvePointCount; ++k) {
        // Each row is limited before it is stored, because the stored curve is what later drives
        // the fan.
        points[k].Row = CurveRowWithin(static_cast<int32_t>(request.Get(12 + 4 * k)));
        points[k].Valid = 1;
    }
    // For a GPU that is not shown the curve is only stored; the steps below act on the shown GPU.
    if (!w.IsCurrent())
        return 1;
    // The window stores and drives the shown fan's curve: fan 2's curve goes
    // to fan 2 only with fan 2 shown, and a one-fan board has no fan 2.
    if (fan == 1 && window.FanInterface != 1)
        return 1;
    // ShownFan counts from 1, so fan 0 needs ShownFan 1. The selection has to come before the
    // settings are applied, since the window drives the fan it shows.
    if (window.FanInterface == 1 && window.ShownFan != fan + 1)
        window.SelectFan(fan + 1);
    window.ApplyStoredFanSettings(fan);
    return 1;
}

// ---- the key file ----

int RemoteApplyKeyFile(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Record r = RecordOf(request);
    const bool device = r.Valid() && (r.state.InternalDeviceId >> 16) == kKeyFileDevice;
    // A valid GPU of another device gets the same status as a bad index.
    PutHeader(reply, kApplyKeyFile + 1, device ? kRemoteOk : kRemoteBadGpu, request.GpuIndex());
    if (!device)
        return 1;
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    CAdvanceDlg* panel = w.window ? w.window->AdvanceDlg : nullptr;
    // The header already says kRemoteOk, so each failure from here on overwrites the status at
    // byte 8.
    if (!panel || !panel->KeyFileExists()) {
        reply.Put(8, kRemoteNoKeyFile);
        return 1;
    }
    // A key file that gave no value has nothing to apply.
    const KeyFileValues key = LoadKeyFile(*panel);
    if (!key.Any()) {
        reply.Put(8, kRemoteNoKeyFile);
        return 1;
    }
    GpuState& s = g_GpuStates[r.index];
    // Both offsets go out in one call, so a missing key passes the offset the record already had;
    // a 0 there would reset that clock. A key of 100 becomes 100000.
    if (key.hasCore || key.hasMem)
        s.SetClockOffsets(s, key.hasCore ? Saturated(int64_t{key.core} * 1000) : r.state.GraphicsOffset,
                          key.hasMem ? Saturated(int64_t{key.mem} * 1000) : r.state.MemoryOffset);
    // The voltage is passed as the file gives it, without the factor of 1000 used for the clocks.
    if (key.hasVolt)
        s.SetVoltage(s, key.volt);
    if (key.hasPower)
        SetGpuPowerLimit(s, PowerFromPercent(key.power));
    // The panel shows one GPU at a time, so it is updated only when that is the GPU just set. -1
    // stands for a value the key file did not give, and the last two arguments have no key at all.
    if (w.IsCurrent()) {
        const PanelValues v = PanelValuesOf(r.index);
        panel->SetTargetValues(key.hasCore ? v.core : -1, key.hasMem ? v.mem : -1, key.hasVolt ? v.volt : -1,
                               key.hasPower ? v.power : -1, -1, -1);
    }
    return 1;
}
