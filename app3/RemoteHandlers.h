// The remote-control commands of brenvalto3: the program's command and
// broadcast tables and their handlers. Every handler runs as a whole on the
// main window's user-interface thread (the dispatcher of RemoteWiring.cpp)
// and returns 1 to send its reply, 0 to send nothing.
#pragma once
#include "app3/remote/RemoteCommands.h"

// Request and reply ids of the commands, and the statuses of a reply.
namespace remote_id {
constexpr uint32_t kGetGpuCount = 0x204;
constexpr uint32_t kGetGpuInfo = 0x206;
constexpr uint32_t kLoadProfile = 0x300;
constexpr uint32_t kSaveProfile = 0x302;
constexpr uint32_t kGetGpuValue = 0x400;
constexpr uint32_t kSetGpuValue = 0x402;
constexpr uint32_t kGetGpuDefault = 0x404;
constexpr uint32_t kGetFanValue = 0x500;
constexpr uint32_t kSetFanValue = 0x502;
constexpr uint32_t kGetFanCurve = 0x504;
constexpr uint32_t kSetFanCurve = 0x506;
constexpr uint32_t kGetGpuRange = 0x600;
constexpr uint32_t kGetMonitorValue = 0x602;
constexpr uint32_t kGetCorvelaValue = 0x700;
constexpr uint32_t kSetCorvela1Value = 0x703;
constexpr uint32_t kSetCorvela2Value = 0x704;
constexpr uint32_t kSetCorvela3Value = 0x70F;
constexpr uint32_t kSetCorvela4Value = 0x711;
constexpr uint32_t kGetCorvelaSwitch = 0x706;
constexpr uint32_t kSetCorvelaSwitch = 0x708;
constexpr uint32_t kGetFanStopLight = 0x70A;
constexpr uint32_t kSetFanStopLight = 0x70C;
constexpr uint32_t kApplyKeyFile = 0x800;
} // namespace remote_id

constexpr uint32_t kRemoteOk = 0;
constexpr uint32_t kRemoteBadGpu = 1;
constexpr uint32_t kRemoteNoKeyFile = 3;

const RemoteCommandEntry* BrenvaltoCommandTable();
const BroadcastEntry* BrenvaltoBroadcastTable();

int RemoteGetGpuCount(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetGpuInfo(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteLoadProfile(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSaveProfile(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetGpuValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetGpuValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetGpuDefault(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetFanValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetFanValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetFanCurve(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetFanCurve(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetGpuRange(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetMonitorValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteApplyKeyFile(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);

// The lighting commands and state readers (RemoteLightingHandlers.cpp).
int RemoteGetCorvelaValue(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetCorvela1Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetCorvela2Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetCorvela3Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetCorvela4Value(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetCorvelaSwitch(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetCorvelaSwitch(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteGetFanStopLight(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
int RemoteSetFanStopLight(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);

// Called by a handler: the reply waits ms more, on the calling service
// thread, so that the user-interface thread is not held up meanwhile
// (RemoteWiring.cpp).
void RequestReplyPause(DWORD ms);

// Called by a handler whose command has a pause in the middle: after it,
// the calling service thread runs first, waits ms and runs second, each on
// the user-interface thread with the same request and reply, and only then
// sends the reply. Sequences of one key (0 to 3) never overlap: a second
// one starts when the first has ended.
constexpr int kReplySequenceKeys = 4;
void RequestReplySequence(int key, RemoteHandler first, DWORD ms, RemoteHandler second);
