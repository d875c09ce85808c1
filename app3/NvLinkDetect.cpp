// Whether two cards are linked over NVLink or SLI: the board maker's NvLink
// tool for the models it knows, else the driver's SLI state of a Direct3D 9
// device. Both run once during the main window's initialisation.
#include "app3/BrenvaltoDlg.h"

#include <d3d9.h>

#include "app3/OcTools.h"
#include "nvapi/NvApi.h"

namespace {

// The tool gets this long; one that hangs must not keep the window from
// showing. It goes on running on its own.
constexpr DWORD kNvLinkToolLimitMs = 30000;

// Whether some line of the file begins with "Success". Read as a stream, so
// a long line or file costs no memory.
bool ResultSaysLinked(const std::u16string& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    static const char kWord[] = "Success";
    constexpr int kWordLength = sizeof kWord - 1;
    int matched = 0; // -1: this line cannot match any more
    bool linked = false;
    char buffer[4096];
    DWORD n = 0;
    while (!linked && ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        for (DWORD i = 0; i < n && !linked; ++i) {
            if (buffer[i] == '\n')
                matched = 0;
            else if (matched >= 0 && buffer[i] == kWord[matched])
                linked = ++matched == kWordLength;
            else
                matched = -1;
        }
    }
    CloseHandle(file);
    return linked;
}

} // namespace

void CBrenvaltoDlg::RunNvLinkTool()
{
    const std::u16string folder = OcFolder.GetString();
    const std::u16string result = folder + u"NvLink.txt";
    DeleteFileW(result.c_str());

    // Only our own decimal numbers reach the command line.
    char16_t parameters[64];
    wsprintfW(parameters, u"/c NvLink.exe VenID:%d,DevID:%d", int(Device.VendorId), int(Device.DeviceId));
    HANDLE tool = StartOcTool(folder, parameters);
    if (!tool)
        return;
    const DWORD waited = WaitForSingleObject(tool, kNvLinkToolLimitMs);
    CloseHandle(tool);
    if (waited != WAIT_OBJECT_0)
        return;
    if (ResultSaysLinked(result))
        NvLinkActive = 1;
}

void CBrenvaltoDlg::QuerySliState()
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d)
        return;
    D3DCAPS9 caps = {};
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    const DWORD vertices = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                          : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    D3DPRESENT_PARAMETERS present = {};
    present.BackBufferWidth = 1024;
    present.BackBufferHeight = 768;
    present.BackBufferFormat = D3DFMT_A8R8G8B8;
    present.BackBufferCount = 1;
    present.MultiSampleType = D3DMULTISAMPLE_NONE;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.Windowed = TRUE;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D24S8;
    present.Flags = 0;
    present.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // The device gets a hidden window of its own, owned by the main window:
    // a device made on the main window itself left that window changed after
    // its release (under Wine the GPU switch's texts no longer came).
    HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, m_hWnd, nullptr, nullptr, nullptr);
    IDirect3DDevice9* device = nullptr;
    if (window && SUCCEEDED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, vertices, &present, &device)) && device) {
        nv::NvSliState state = {};
        state.version = nv::kSliStateVer1;
        if (nv::NvAPI_D3D_GetCurrentSLIState(device, &state) == nv::NVAPI_OK && state.afrGroups != 0)
            NvLinkActive = 1;
        device->Release();
    }
    if (window)
        ::DestroyWindow(window);
    d3d->Release();
}
