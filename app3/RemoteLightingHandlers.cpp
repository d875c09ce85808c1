// The remote lighting commands and the lighting-state readers of the
// broadcast table. Every field of a request is checked before it reaches a
// page or a frame, and only a GPU whose controller is of the command's kind
// is driven; nothing reaches any controller while its firmware is written
// (these run inside the update's modal loop, where DialogLock is this
// thread's already). A set that drove nothing has nothing to broadcast.
#include "app3/RemoteHandlers.h"

#include "app3/BrenvaltoDlg.h"
#include "app3/RemoteRecord.h"
#include "lighting3/ControllerProbe.h"
#include "lighting3/LedCProtocol.h"
#include "lighting3/LedDProtocol.h"
#include "lighting3/LedEProtocol.h"

using namespace remote_id;
using namespace remote_detail;

namespace {

constexpr uint32_t kSetCorvelaReply = 0x705;
constexpr int kUnchanged = kReplyWithoutBroadcast;

// The lighting kind of a GPU in the window's numbering: the current probe
// for the shown GPU, the start-up table for the others.
int KindOf(const CBrenvaltoDlg& window, int gpu)
{
    if (gpu == window.CurrentGpu)
        return window.CurrentLightingKind;
    return gpu >= 0 && gpu < 4 ? window.GpuLightingKind[gpu] : LightingNone;
}

// The GPU a lighting command names.
struct Target {
    CBrenvaltoDlg* window = nullptr;
    int gpu = -1;    // the window's numbering
    int record = -1; // the request's
    int kind = LightingNone;
    bool Valid() const { return window && gpu >= 0; }
    // A controller of this kind that may be reached now.
    bool Reachable(int k) const { return Valid() && kind == k && !window->FirmwareUpdateRunning; }
};

Target TargetOf(const RemoteMessage& request, HWND mainWindow)
{
    Target t;
    const Record r = RecordOf(request);
    const WindowGpu w = WindowGpuOf(mainWindow, r);
    if (!w)
        return t;
    t.window = w.window;
    t.gpu = w.gpu;
    t.record = r.index;
    t.kind = KindOf(*w.window, w.gpu);
    return t;
}

// The common header: status 1 for an index the window has no GPU for.
void PutLightingHeader(RemoteMessage& reply, uint32_t id, const RemoteMessage& request, const Target& t)
{
    PutHeader(reply, id, t.Valid() ? kRemoteOk : kRemoteBadGpu, request.GpuIndex());
}

// The set commands' 0x705 with their kind at byte 16.
Target BeginSet(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow, int kind)
{
    const Target t = TargetOf(request, mainWindow);
    PutLightingHeader(reply, kSetCorvelaReply, request, t);
    reply.Put(16, uint32_t(kind));
    return t;
}

int32_t Field(const RemoteMessage& m, size_t offset) { return static_cast<int32_t>(m.Get(offset)); }
bool Within(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
bool IsFlag(int32_t v) { return v == 0 || v == 1; }
bool IsRgb(int32_t v) { return Within(v, 0, 0xFFFFFF); }

// The fields of each set command, each within what its controller takes.
struct LedASet {
    int32_t mode, logoColour, armorColour, level, logoLit, armorLit;
};
bool ReadLedASet(const RemoteMessage& m, LedASet& s)
{
    s = {Field(m, 12), Field(m, 16), Field(m, 20), Field(m, 24), Field(m, 28), Field(m, 32)};
    return Within(s.mode, LedAStatic, LedACycle) && Within(s.logoColour, 0, kLedAColourCount - 1) &&
           Within(s.armorColour, 0, kLedAColourCount - 1) && Within(s.level, 0, kLedAMaxLevel) &&
           IsFlag(s.logoLit) && IsFlag(s.armorLit);
}

struct LedCSet {
    int32_t on, state, zone, mode, colourIndex, level, rgb;
};
bool ReadLedCSet(const RemoteMessage& m, LedCSet& s)
{
    s = {Field(m, 16), Field(m, 20), Field(m, 28), Field(m, 24), Field(m, 32), Field(m, 36), Field(m, 40)};
    return IsFlag(s.on) && Within(s.state, RynIdle, RynActive) && Within(s.zone, RynLogo, RynRear) &&
           Within(s.mode, LedCStatic, LedCWave) && (s.mode != LedCWave || s.zone == RynLogo) &&
           Within(s.colourIndex, LightingRed, LightingCustom) && Within(s.level, 0, 7) && IsRgb(s.rgb);
}

struct LedDSet {
    int32_t on, mode, rgb;
};
bool ReadLedDSet(const RemoteMessage& m, LedDSet& s)
{
    s = {Field(m, 16), Field(m, 20), Field(m, 24)};
    return IsFlag(s.on) && Within(s.mode, LedDStatic, LedDCycle) && IsRgb(s.rgb);
}

struct LedESet {
    int32_t on, state, zone, effect, rgb, speed, brightness, direction, colourIndex, sync;
};
bool IsLedEEffect(int32_t e) { return Within(e, 0, 12) || e == 23 || e == 24; }
bool ReadLedESet(const RemoteMessage& m, LedESet& s)
{
    s = {Field(m, 16), Field(m, 20), Field(m, 24), Field(m, 28), Field(m, 32),
         Field(m, 36), Field(m, 40), Field(m, 44), Field(m, 48), Field(m, 52)};
    // Any state but 1 is Idle, as the frame takes it.
    return IsFlag(s.on) && Within(s.zone, 0, kLedEZones - 1) && IsLedEEffect(s.effect) && IsRgb(s.rgb) &&
           Within(s.speed, 0, 100) && Within(s.brightness, 0, 100) && Within(s.direction, 0, 4) &&
           (Within(s.colourIndex, 0, 6) || s.colourIndex == 8) && Within(s.sync, 0, 2);
}

// The two steps of the generation-D set, 2000 ms apart; each finds its GPU
// again, as the window may have changed meanwhile.
int SendLedDSwitchStep(const RemoteMessage& request, RemoteMessage&, HWND mainWindow)
{
    const Target t = TargetOf(request, mainWindow);
    LedDSet s;
    if (!t.Reachable(LightingGenD) || !ReadLedDSet(request, s))
        return 0;
    CScopedLock lock(t.window->DialogLock);
    t.window->SetCorvela3Value(t.gpu, s.on != 0, s.mode, uint32_t(s.rgb));
    return 1;
}

int SendLedDColourStep(const RemoteMessage& request, RemoteMessage&, HWND mainWindow)
{
    const Target t = TargetOf(request, mainWindow);
    LedDSet s;
    if (!t.Reachable(LightingGenD) || !ReadLedDSet(request, s))
        return 0;
    CScopedLock lock(t.window->DialogLock);
    t.window->SendCorvela3Colour(t.gpu, s.mode, uint32_t(s.rgb));
    return 1;
}

} // namespace

int RemoteGetCorvelaValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    static const uint32_t kReplyIds[] = {0, 0x701, 0x702, 0x70E, 0x710};
    const Target t = TargetOf(request, mainWindow);
    if (!t.Valid() || t.kind < LightingGenA || t.kind > LightingGenE)
        return 0;
    CBrenvaltoDlg& window = *t.window;
    CScopedLock lock(window.DialogLock);
    PutHeader(reply, kReplyIds[t.kind], kRemoteOk, request.GpuIndex());
    reply.Put(16, uint32_t(t.kind));
    if (window.FirmwareUpdateRunning)
        return 1;
    switch (t.kind) {
    case LightingGenA:
        window.GetCorvela1Value(t.gpu, reply);
        break;
    case LightingGenC: {
        uint8_t fanStop = 0;
        if (window.GetCorvela2Value(t.gpu, &reply, &fanStop, nullptr))
            reply.Put(24, fanStop);
        break;
    }
    case LightingGenD:
        window.GetCorvela3Value(t.gpu, reply);
        break;
    case LightingGenE:
        window.GetCorvela4Value(t.gpu, reply);
        break;
    }
    return 1;
}

int RemoteSetCorvela1Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = BeginSet(request, reply, mainWindow, LightingGenA);
    LedASet s;
    if (!t.Reachable(LightingGenA) || !ReadLedASet(request, s))
        return kUnchanged;
    CScopedLock lock(t.window->DialogLock);
    t.window->SetCorvela1Value(t.gpu, s.mode, s.logoColour, s.armorColour, s.level, s.logoLit, s.armorLit);
    return 1;
}

int RemoteSetCorvela2Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = BeginSet(request, reply, mainWindow, LightingGenC);
    LedCSet s;
    if (!t.Reachable(LightingGenC) || !ReadLedCSet(request, s))
        return kUnchanged;
    CScopedLock lock(t.window->DialogLock);
    t.window->Corvela2OnOff(t.gpu, s.on != 0);
    t.window->SetCorvela2Value(t.gpu, s.state, s.zone, s.mode, s.colourIndex, s.level, s.on != 0, uint32_t(s.rgb));
    return 1;
}

// The pause between the two commands is waited out on the session thread.
int RemoteSetCorvela3Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = BeginSet(request, reply, mainWindow, LightingGenD);
    LedDSet s;
    if (!t.Reachable(LightingGenD) || !ReadLedDSet(request, s))
        return kUnchanged;
    RequestReplySequence(t.record, SendLedDSwitchStep, kLedDRemotePauseMs, SendLedDColourStep);
    return 1;
}

int RemoteSetCorvela4Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = BeginSet(request, reply, mainWindow, LightingGenE);
    LedESet s;
    if (!t.Reachable(LightingGenE) || !ReadLedESet(request, s))
        return kUnchanged;
    CScopedLock lock(t.window->DialogLock);
    t.window->SetCorvela4Value(t.gpu, s.on, s.state, s.zone, s.effect, uint32_t(s.rgb), s.speed, s.brightness,
                               s.direction, s.colourIndex, s.sync);
    return 1;
}

int RemoteGetCorvelaSwitch(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = TargetOf(request, mainWindow);
    PutLightingHeader(reply, kGetCorvelaSwitch + 1, request, t);
    if (!t.Reachable(LightingGenC))
        return 1;
    CScopedLock lock(t.window->DialogLock);
    uint8_t on = 0;
    if (t.window->GetCorvela2Value(t.gpu, nullptr, nullptr, &on))
        reply.Put(16, on);
    return 1;
}

int RemoteSetCorvelaSwitch(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = TargetOf(request, mainWindow);
    PutLightingHeader(reply, kSetCorvelaSwitch + 1, request, t);
    const int32_t logo = Field(request, 12), armor = Field(request, 16);
    if (!t.Reachable(LightingGenA) || !IsFlag(logo) || !IsFlag(armor))
        return kUnchanged;
    CScopedLock lock(t.window->DialogLock);
    t.window->SetCorvelaSwitch(t.gpu, logo, armor);
    return 1;
}

// The phone's value is the inverse of the controller's indicator.
int RemoteGetFanStopLight(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = TargetOf(request, mainWindow);
    PutLightingHeader(reply, kGetFanStopLight + 1, request, t);
    if (!t.Valid())
        return 1;
    uint8_t indicator = 1;
    if (t.Reachable(LightingGenC)) {
        CScopedLock lock(t.window->DialogLock);
        t.window->GetCorvela2Value(t.gpu, nullptr, &indicator, nullptr);
    }
    reply.Put(16, indicator == 0 ? 1 : 0);
    return 1;
}

int RemoteSetFanStopLight(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow)
{
    const Target t = TargetOf(request, mainWindow);
    PutLightingHeader(reply, kSetFanStopLight + 1, request, t);
    const int32_t light = Field(request, 12);
    if (!t.Reachable(LightingGenC) || !IsFlag(light))
        return kUnchanged;
    CScopedLock lock(t.window->DialogLock);
    t.window->SetFanStopLight(t.gpu, light == 0);
    return 1;
}
