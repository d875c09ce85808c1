/*
 * Runs a firmware update behind a small modal window. The image is read in the constructor, a
 * one-shot timer started in OnInitDialog launches the worker thread, and the worker posts its
 * percentages and one final result back to the window. The dialog owns the job and the image that
 * the worker borrows, so both must outlive the thread. Result stays at -1 until OnDoneMessage has
 * run, and that handler also serves the case where no thread could be started.
 */
#include "app3/UpdateDlg.h"

#include "app3/FirmwareDlg.h"

#include <commctrl.h>

#include "gdi/GdiHelpers.h"
#include "gdi/TextFit.h"
#include "res3/firmware_ids.h"

namespace {

constexpr int kWidth = 315, kHeight = 351;
constexpr UINT_PTR kStartTimer = 1;
constexpr UINT kStartDelayMs = 2000;
// "Tungsten" at 34 points, smaller where a text does not fit its static.
constexpr int kFontPixels = 34 * 96 / 72;

constexpr UINT WM_UPDATE_PROGRESS = WM_APP + 20;
constexpr UINT WM_UPDATE_DONE = WM_APP + 21;

const char16_t kInstalling[] = u"Installing update";
const char16_t kPleaseWait[] =
    u"Please do not close Brenvalto or power off your machine until the installation is completed.";
const char16_t kComplete[] = u"Installation Complete";
const char16_t kCompleteText[] = u"The firmware was successfully installed. Please restart Brenvalto.";
const char16_t kIncomplete[] = u"Installation Incomplete";
const char16_t kIncompleteText[] =
    u"The firmware update was incomplete.\r\n\r\nPlease try rebooting your system and retry. If still "
    u"unsuccessful after a reboot, try the following:\r\n\r\n 1. Close all other actively open and background "
    u"programs on your system and retry.\r\n\r\n 2. Multiple attempts may be needed before a successful "
    u"firmware flash.";

struct TextPlace {
    int id;
    RECT area;
};
const TextPlace kTitle = {IDC_UPDATE_TITLE, {5, 105, 305, 130}};
const TextPlace kMessage = {IDC_UPDATE_MESSAGE, {15, 140, 300, 330}};

// The index is read once, when the job is built; a later change of CurrentIndex does not reach the
// job.
int CurrentGpuOf(const NvGpuDevice* device)
{
    return device ? device->CurrentIndex : -1;
}

} // namespace

// What the worker uses: its own bus on the GPU the update was made for, the
// image (not changed while it runs) and the dialog it posts to.
struct CUpdateDlg::Job {
    Job(const NvGpuDevice& device, int gpu, const std::vector<uint8_t>* image)
        : Bus(device, gpu), Image(image) {}
    PinnedGpuBus Bus;
    const std::vector<uint8_t>* Image;
    // Filled in just before the thread starts, as no window exists yet when the job is built.
    HWND Dialog = nullptr;
};

CUpdateDlg::CUpdateDlg(NvGpuDevice* device) : CBkDialogST(IDD_UPDATE_DIALOG), Device(device)
{
    if (device)
        m_job = std::make_unique<Job>(*device, CurrentGpuOf(device), nullptr);
}

CUpdateDlg::CUpdateDlg(const CString& imagePath, NvGpuDevice* device, CWnd* parent)
    : CBkDialogST(IDD_UPDATE_DIALOG, parent), Device(device), ImagePath(imagePath)
{
    // A rejected image is emptied, so ImageLength is 0 whenever the read did not succeed.
    m_imageStatus = ReadFirmwareImage(imagePath.Str(), m_image);
    if (!ImageReady())
        m_image.clear();
    ImageLength = int(m_image.size());
    // The job keeps a pointer to m_image, so the vector must not be changed or moved once the
    // worker runs. A null device leaves no job and turns even a good image into Unreadable, which
    // makes StartWorker report failure.
    if (device)
        m_job = std::make_unique<Job>(*device, CurrentGpuOf(device), &m_image);
    else
        m_imageStatus = FirmwareImageStatus::Unreadable;
    Title = kInstalling;
    MapCommand(IDC_UPDATE_CLOSE, BN_CLICKED, [this] { OnClose1218(); });
    MapMessage(WM_UPDATE_PROGRESS, &CUpdateDlg::OnProgressMessage);
    MapMessage(WM_UPDATE_DONE, &CUpdateDlg::OnDoneMessage);
    SetSwallowEnterEscape(TRUE);
}

CUpdateDlg::~CUpdateDlg()
{
    // The wait has to come first: m_job and m_image are destroyed after this body, and the worker
    // uses both until it ends.
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    for (HFONT font : m_fonts)
        if (font)
            DeleteObject(font);
}

// Runs on the caller's thread and returns when the updater is done. Without a device there is no
// job, and LastStatus keeps its old value.
void CUpdateDlg::ExitUpdateMode()
{
    if (!m_job)
        return;
    McuUpdater updater(m_job->Bus, nullptr);
    updater.ExitUpdateMode();
    LastStatus = m_job->Bus.LastStatus();
}

void CUpdateDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_UPDATE_CLOSE, CloseButton);
}

BOOL CUpdateDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // Comes before the button images, whose paths are built from ResourcesFolder.
    ResourcesFolder = SkinFirmwareWindow(*this, kWidth, kHeight, IDB_UPDATE_BG);

    if (CWnd* bar = GetDlgItem(IDC_UPDATE_PROGRESS)) {
        bar->MoveWindow(25, 70, 270, 20);
        bar->SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        bar->SendMessage(PBM_SETPOS, 0, 0);
    }
    for (const TextPlace& place : {kTitle, kMessage})
        if (CWnd* text = GetDlgItem(place.id))
            text->MoveWindow(place.area);
    CloseButton.SetImages(288, 8, (ResourcesFolder + u"Close.png").Str(), (ResourcesFolder + u"Close_H.png").Str(),
                          (ResourcesFolder + u"Close_H.png").Str());
    SetText(kTitle.id, Title);
    SetText(kMessage.id, kPleaseWait);
    // The delay lets the window appear before the work begins. Closing within these 2000 ms means
    // that no update starts and Result stays -1.
    SetTimer(kStartTimer, kStartDelayMs);
    return TRUE;
}

void CUpdateDlg::OnTimer(UINT_PTR id)
{
    if (id == kStartTimer) {
        // A window timer repeats until it is killed, so it is stopped before the worker starts.
        KillTimer(kStartTimer);
        StartWorker();
        return;
    }
    CBkDialogST::OnTimer(id);
}

void CUpdateDlg::StartWorker()
{
    // One dialog makes at most one attempt: a thread handle means it is under way, a Result of 0
    // or more that it is over.
    if (m_thread || Result >= 0)
        return;
    if (m_job && ImageReady()) {
        // Job fields are set before CreateThread, because the worker may read them at once.
        m_job->Dialog = m_hWnd;
        m_workerDone = false;
        m_thread = CreateThread(nullptr, 0, &CUpdateDlg::UpdateThreadProc, m_job.get(), 0, nullptr);
    }
    // Without an image or a thread nothing was sent: the outcome at once.
    if (!m_thread)
        OnDoneMessage(1, 0);
}

DWORD WINAPI CUpdateDlg::UpdateThreadProc(void* job)
{
    RunUpdate(*static_cast<Job*>(job));
    return 0;
}

void CUpdateDlg::RunUpdate(Job& job)
{
    McuUpdater updater(job.Bus, job.Image);
    const HWND dialog = job.Dialog;
    // The lambda holds only the window handle, not the dialog object. Posting matters here: the
    // dialog's thread waits for the worker in OnDoneMessage and in the destructor, and a sent
    // message would then block both threads for good.
    updater.OnProgress = [dialog](int percent) { ::PostMessageW(dialog, WM_UPDATE_PROGRESS, WPARAM(percent), 0); };
    const int result = updater.RunUpdateSteps();
    ::PostMessageW(dialog, WM_UPDATE_DONE, WPARAM(result), LPARAM(job.Bus.LastStatus()));
}

LRESULT CUpdateDlg::OnProgressMessage(WPARAM percent, LPARAM)
{
    Progress = int(percent);
    SendDlgItemMessageW(m_hWnd, IDC_UPDATE_PROGRESS, PBM_SETPOS, percent, 0);
    return 0;
}

// Reached by the posted message or directly from StartWorker, where m_thread is null and the wait
// is skipped. A result of 0 gives Success 1; a result of 3, for example, gives Success 0 and the
// incomplete text.
LRESULT CUpdateDlg::OnDoneMessage(WPARAM result, LPARAM status)
{
    if (m_thread) {
        // The worker posts this last; its end is moments away.
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_workerDone = true;
    Result = int(result);
    LastStatus = int(status);
    Success = Result == 0 ? 1 : 0;
    // The bar is filled after a failure too; only the texts tell the outcomes apart.
    OnProgressMessage(100, 0);
    Title = Result == 0 ? kComplete : kIncomplete;
    SetText(kTitle.id, Title);
    SetText(kMessage.id, Result == 0 ? kCompleteText : kIncompleteText);
    return 0;
}

// The program must never end while the controller is being written: Close
// waits for the worker's end by doing nothing until then.
void CUpdateDlg::OnClose1218()
{
    if (WorkerRunning())
        return;
    KillTimer(kStartTimer);
    // IDOK is returned whatever happened, so the caller has to look at Result or Success.
    EndDialog(IDOK);
}

void CUpdateDlg::SetText(int id, const CString& text)
{
    CWnd* label = GetDlgItem(id);
    if (!label)
        return;
    // An id other than the title's is treated as the message, so a further label would need its
    // own area and font slot.
    const TextPlace& place = id == kTitle.id ? kTitle : kMessage;
    HFONT& font = m_fonts[id == kTitle.id ? 0 : 1];
    // The wanted height is 34 * 96 / 72 = 45 pixels in integer arithmetic, while the title's area
    // is 300 by 25, so the text is fitted to the area.
    HFONT fitted = CreateFittingFont(u"Tungsten", kFontPixels, 9, text.Str(), place.area.right - place.area.left,
                                     place.area.bottom - place.area.top);
    label->SetWindowText(text.Str().c_str());
    if (fitted) {
        // The label gets the new font before the old one is deleted, since it does not own the
        // font and would otherwise draw with a dead handle. If no font was made, the old one stays
        // in use.
        label->SetFont(fitted);
        if (font)
            DeleteObject(font);
        font = fitted;
    }
    // The static draws over the background: the background first.
    RedrawWindow(m_hWnd, &place.area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

HBRUSH CUpdateDlg::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    HBRUSH brush = CBkDialogST::OnCtlColor(dc, wnd, ctlType);
    if (wnd && (wnd->GetDlgCtrlID() == IDC_UPDATE_TITLE || wnd->GetDlgCtrlID() == IDC_UPDATE_MESSAGE))
        SetTextColor(dc, RGB(255, 255, 255));
    return brush;
}
