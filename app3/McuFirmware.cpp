// The main window's side of the controller firmware: the check after the
// lighting probe (named images, then the offer of a newer one), the update
// that ends the program, the IAP board of a GPU switch and the recovery of
// its loader.
#include <cstring>
#include <vector>

#include "app3/BoardClassification.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/FirmwareDlg.h"
#include "app3/LedEDlg.h"
#include "app3/UpdateDlg.h"
#include "lighting3/McuUpdate.h"
#include "nvapi/NvApi.h"

namespace {

// A named image is written unasked only to a controller that does not run
// its firmware or runs one older than the image's.
constexpr uint32_t kNamedImageVersion = 1004;
constexpr uint32_t kIdlePstate = 8;

// Bytes of the controller's id block as text, up to the first zero byte.
std::u16string BlockText(const uint8_t* block, size_t from, size_t n)
{
    std::u16string text;
    for (size_t i = from; i < from + n && block[i]; ++i)
        text.push_back(char16_t(block[i]));
    return text;
}

bool FileExists(const CString& path)
{
    DWORD attributes = GetFileAttributesW(path.Str().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The "*.bin" files of the folder in the order the file system lists them.
std::vector<FirmwareFile> FirmwareFiles(const CString& folder)
{
    std::vector<FirmwareFile> files;
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + u"*.bin").Str().c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::u16string name = found.cFileName;
        const size_t dot = name.rfind(u'.');
        files.push_back({name.substr(0, dot), (folder + name.c_str()).Str()});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

// Every window of this thread that takes input, but the main window (the
// modal loop's owner), is held disabled while the controller is written.
struct HeldWindows {
    explicit HeldWindows(HWND main) : main(main)
    {
        EnumThreadWindows(GetCurrentThreadId(), &HeldWindows::Hold, LPARAM(this));
    }
    static BOOL CALLBACK Hold(HWND window, LPARAM self)
    {
        auto* held = reinterpret_cast<HeldWindows*>(self);
        if (window != held->main && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            held->windows.push_back(window);
        }
        return TRUE;
    }
    HWND main;
    std::vector<HWND> windows;
};

} // namespace

void CBrenvaltoDlg::CheckMcuFirmware()
{
    // This GPU's ids: the device object keeps those of the start GPU.
    uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    if (Device.GetPciIds(-1, &vendor, &device, &subVendor, &subDevice) != 0)
        return;
    const std::u16string code = BlockText(ControllerIdBlock, 0, 5);
    const std::u16string idText = BlockText(ControllerIdBlock, 0, sizeof ControllerIdBlock);
    const std::u16string digits = BlockText(ControllerIdBlock, 6, 4);
    const uint32_t version = LeadingNumber(digits.c_str(), digits.size());

    if (const char16_t* named = NamedFirmwareFile(subVendor, subDevice)) {
        const CString path = OcFolder + named;
        if (FileExists(path) && (!McuFirmwareRunning || version < kNamedImageVersion) && RunFirmwareUpdate(path))
            return;
    }

    // Only files that can be written are offered, the newest first; one
    // offer at most, since an update ends the program and NO ends the search.
    for (const FirmwareFile& file : NewerFirmware(FirmwareFiles(OcFolder), code, idText, version)) {
        std::vector<uint8_t> image;
        if (ReadFirmwareImage(file.Path, image) != FirmwareImageStatus::Ok)
            continue;
        CFirmwareDlg offer(digits, file.Title.substr(6), this);
        if (offer.DoModal() == IDOK)
            RunFirmwareUpdate(CString(file.Path.c_str()));
        return;
    }
}

bool CBrenvaltoDlg::RunFirmwareUpdate(const CString& imagePath)
{
    CUpdateDlg update(imagePath, &Device, this);
    if (!update.ImageReady())
        return false;
    // From here nothing else reaches the controller until the program ends.
    FirmwareUpdateRunning = true;
    HeldWindows held(m_hWnd);
    update.DoModal();
    Sleep(2000);
    CloseMainWindow();
    return true;
}

int CBrenvaltoDlg::CheckIapBoard()
{
    uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    if (Device.GetPciIds(-1, &vendor, &device, &subVendor, &subDevice) != 0 ||
        !IsIapBoard(vendor, device, subVendor, subDevice)) {
        IapBoard = 0;
        return 0;
    }
    IapBoard = 1;
    nv::NvU32 pstate = kIdlePstate;
    const int gpu = Device.CurrentIndex;
    if (gpu < 0 || gpu >= Device.GpuCount ||
        nv::NvAPI_GPU_GetCurrentPstate(Device.GpuHandles[gpu], &pstate) != nv::NVAPI_OK || pstate == kIdlePstate)
        return 0;
    // The probe is skipped: nothing of the card shown before may stay.
    CurrentLightingKind = 0;
    McuFirmwareRunning = false;
    ShowBiosControls(false);
    if (LedEDlg && LedEDlg->m_hWnd) {
        LedEDlg->StopLiveFeeds();
        LedEDlg->ShowWindow(SW_HIDE);
    }
    return 1;
}

void CBrenvaltoDlg::RecoverUpdateLoader()
{
    CUpdateDlg recovery(&Device);
    recovery.ExitUpdateMode();
    Sleep(1000);
    SendMcuStartFrame();
}

void CBrenvaltoDlg::SendMcuStartFrame()
{
    DeviceI2cBus bus(&Device);
    ::SendMcuStartFrame(bus, -1);
}
