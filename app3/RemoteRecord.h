// What every command handler starts from: the request's GPU record, copied
// under its lock, and the same GPU in the main window's own numbering.
#pragma once
#include <cstdint>

#include "app3/remote/RemoteProtocol.h"
#include "framework/WinHeaders.h"
#include "gpu/GpuState.h"

class CBrenvaltoDlg;

namespace remote_detail {

// The request's GPU record: its index and a copy taken under the lock, so
// that one reply never mixes two refreshes.
struct Record {
    int index = -1;
    GpuState state = {};
    bool Valid() const { return index >= 0; }
};

Record RecordOf(const RemoteMessage& request);

void PutHeader(RemoteMessage& reply, uint32_t id, uint32_t status, uint32_t gpu);

// The window and the request's GPU in its numbering; null when either is
// missing.
struct WindowGpu {
    CBrenvaltoDlg* window = nullptr;
    int gpu = -1;
    explicit operator bool() const { return window && gpu >= 0; }
    bool IsCurrent() const;
};

WindowGpu WindowGpuOf(HWND mainWindow, const Record& r);

} // namespace remote_detail
