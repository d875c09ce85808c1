/*
 * Asks whether to scan, runs an external scanner for the current GPU and offers to apply what it
 * found. Yes starts the tool and a watcher, whose message brings control back to OnToolEnded; that
 * reads Data.txt into Result and shows Apply, which writes the offsets to the card. Running,
 * m_resultReady and the run number m_run decide which clicks and messages still count. Leaving the
 * dialog or failing goes through EndTool, which gives up the run and its handles. The main
 * window's two methods at the end create the dialog, point it at the device and bring it up.
 */
#include "app3/ScanerDlg.h"

#include "app3/AdvanceDlg.h"
#include "app3/BrenvaltoApp.h"
#include "app3/BoardClassification.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/OcTools.h"
#include "gdi/TextFit.h"
#include "nvapi/NvApi.h"
#include "res3/scaner_ids.h"
#include "widgets/MsgDlg.h"
#include "widgets/WindowHelpers.h"

namespace {

constexpr int kWidth = 315, kHeight = 185;
constexpr int kTextX = 20, kTextY = 60, kTextWidth = 270, kTextHeight = 100;
// "Tungsten" at 32 points, smaller until the message fits.
constexpr int kFacePixels = 32 * 96 / 72;
constexpr int kSmallestPixels = 9;
constexpr COLORREF kTextColour = RGB(97, 218, 255);
constexpr COLORREF kKeyColour = RGB(0, 255, 0);

// Posted by the tool's watcher; wParam is the run it belongs to.
constexpr UINT WM_SCAN_TOOL_ENDED = WM_APP + 28;

const char16_t kScanError[] = u"Scan error, please restart operation.";

} // namespace

CScanerDlg::CScanerDlg(CWnd* mainWindow) : CBkDialogST(IDD_SCANER_DIALOG, mainWindow), m_main(mainWindow)
{
    MapCommand(IDC_SCANER_YES, BN_CLICKED, &CScanerDlg::OnStartScan);
    MapCommand(IDC_SCANER_APPLY, BN_CLICKED, &CScanerDlg::OnApply);
    MapCommand(IDC_SCANER_NO, BN_CLICKED, &CScanerDlg::OnNo);
    MapCommand(IDC_SCANER_CANCEL, BN_CLICKED, [this] { OnCancel(); });
    MapCommand(IDC_SCANER_X, BN_CLICKED, &CScanerDlg::OnCloseButton);
    MapMessage(WM_SCAN_TOOL_ENDED, &CScanerDlg::OnToolEnded);
    SetSwallowEnterEscape(TRUE);
}

// The window may already have ended the tool in OnDestroy; EndTool leaves null handles behind, so
// a second call closes nothing twice.
CScanerDlg::~CScanerDlg()
{
    EndTool();
    if (m_font)
        DeleteObject(m_font);
}

BOOL CScanerDlg::CreateDialogWindow()
{
    if (m_hWnd)
        return TRUE;
    return Create(IDD_SCANER_DIALOG, m_main);
}

void CScanerDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCANER_X, m_x);
    DDX_Control(dx, IDC_SCANER_YES, m_yes);
    DDX_Control(dx, IDC_SCANER_NO, m_no);
    DDX_Control(dx, IDC_SCANER_APPLY, m_apply);
    DDX_Control(dx, IDC_SCANER_CANCEL, m_cancel);
}

BOOL CScanerDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    // The template's caption names the window; the background draws its own.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    m_resourcesFolder = CString(folder) + u"\\Resources\\";

    SetBitmap(UINT(IDB_SCANER_BG));
    SetRegionFromBitmap(IDB_SCANER_BG, kKeyColour);
    ActivateEasyMoveMode(TRUE);

    if (CWnd* text = GetDlgItem(IDC_SCANER_TEXT))
        text->MoveWindow(kTextX, kTextY, kTextWidth, kTextHeight);
    auto picture = [this](const char16_t* name) { return (m_resourcesFolder + name).Str(); };
    m_x.SetImages(290, 8, picture(u"Close_H.png"), std::u16string(), std::u16string());
    // Yes and Apply share one place, and so do No and Cancel: ShowButtons must never show both
    // pairs at once.
    m_yes.SetImages(110, 160, picture(u"Scaner_Yes_H.png"), std::u16string(), std::u16string());
    m_no.SetImages(190, 160, picture(u"Scaner_Cancel_H.png"), std::u16string(), std::u16string());
    m_apply.SetImages(110, 160, picture(u"Scaner_Apply_H.png"), std::u16string(), std::u16string());
    m_cancel.SetImages(190, 160, picture(u"Scaner_Cancel_H.png"), std::u16string(), std::u16string());
    ShowButtons(true, false);
    UpdateMessage();
    return TRUE;
}

// Only stores the text, so it works without a window; UpdateMessage puts it on the screen.
void CScanerDlg::SetMessage(const CString& text) { m_message = text; }

void CScanerDlg::UpdateMessage()
{
    CWnd* text = GetDlgItem(IDC_SCANER_TEXT);
    if (!text)
        return;
    // The search starts at 42 pixels (32 * 96 / 72 in whole numbers) and may go down to 9.
    HFONT font = CreateFittingFont(u"Tungsten", kFacePixels, kSmallestPixels, m_message.Str(), kTextWidth, kTextHeight);
    if (font) {
        // The control gets the new font before the old one is deleted, since it uses the old one
        // until then. If no font could be made, the old one stays in use.
        text->SetFont(font, FALSE);
        if (m_font)
            DeleteObject(m_font);
        m_font = font;
    }
    text->SetWindowText(m_message);
    // The static draws transparently: the old text goes only with the
    // background under it.
    RECT r = {kTextX, kTextY, kTextX + kTextWidth, kTextY + kTextHeight};
    RedrawWindow(m_hWnd, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CScanerDlg::ShowButtons(bool question, bool result)
{
    m_yes.ShowWindow(question ? SW_SHOW : SW_HIDE);
    m_no.ShowWindow(question ? SW_SHOW : SW_HIDE);
    m_apply.ShowWindow(result ? SW_SHOW : SW_HIDE);
    m_cancel.ShowWindow(result ? SW_SHOW : SW_HIDE);
}

// Returns the dialog to its first state. Dropping m_resultReady means an earlier scan can no
// longer be applied, even if the window does not exist yet.
void CScanerDlg::PrepareQuestion()
{
    m_resultReady = false;
    if (!m_hWnd)
        return;
    UpdateMessage();
    ShowButtons(true, false);
}

std::u16string CScanerDlg::OcFolder() const
{
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    return std::u16string(folder) + u"\\OC\\";
}

// Returns 1 only when both the tool and its watcher are running. Without a watcher nobody would
// report the end and the dialog would wait forever, so the tool is ended again. Each start takes a
// new run number, which the watcher's message brings back.
int CScanerDlg::StartTool(const char16_t* parameters)
{
    const std::u16string folder = OcFolder();
    m_tool = StartOcTool(folder, parameters);
    if (!m_tool)
        return 0;
    m_watcher = WatchOcTool(m_tool, m_hWnd, WM_SCAN_TOOL_ENDED, ++m_run);
    if (!m_watcher) {
        EndTool();
        return 0;
    }
    Running = 1;
    return 1;
}

int CScanerDlg::RunScanner()
{
    const std::u16string folder = OcFolder();
    DeleteFileW((folder + u"Log.txt").c_str());
    // A Data.txt left from an earlier run could begin with "Success" and pass for this run's
    // result if the scanner wrote none.
    DeleteFileW((folder + u"Data.txt").c_str());
    // Only our own number reaches the command line.
    char16_t parameters[64];
    // The longest text is 41 characters: 21 before the number, at most 11 for a 32-bit number with
    // its sign, and 9 after it. It fits the 64 with its terminator.
    wsprintfW(parameters, u"/c Scanner.exe OVREK:%d >Log.txt", Device ? Device->CurrentIndex : 0);
    return StartTool(parameters);
}

int CScanerDlg::RunScanner30()
{
    const std::u16string folder = OcFolder();
    DeleteFileW((folder + u"Data.txt").c_str());
    char16_t parameters[64];
    wsprintfW(parameters, u"/c Scanner30.exe OVREK:%d", Device ? Device->CurrentIndex : 0);
    return StartTool(parameters);
}

void CScanerDlg::ParseDataLine(const std::string& line, int n) { ParseScanLine(line, n, Result); }

// On failure Result comes back cleared, so no half-read values remain.
int CScanerDlg::ReadResult() { return ReadScanFile(OcFolder() + u"Data.txt", Result) ? 1 : 0; }

void CScanerDlg::OnStartScan()
{
    // Yes is hidden during a run; a click that still reaches us starts nothing.
    if (Running || !Device)
        return;
    SetMessage(u"Analyzing...\r\nPlease do not run any additional programs while in progress.\r\nPlease WAIT.");
    UpdateMessage();
    ShowButtons(false, false);
    // Nothing of an earlier run is left to apply.
    Result = ScanResult();
    CoreOffset = 0;
    MemoryOffset = 0;
    m_resultReady = false;
    // Remembered because the user can switch GPUs during the scan; OnApply compares it with the
    // current one.
    ScannedGpu = Device->CurrentIndex;
    // The scanner of the card it runs on, also after a GPU switch while the
    // question showed.
    uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    // If the ids cannot be read, Mode keeps the value it had. Mode 0 selects the first scanner and
    // 1 the second, and it also decides how the result is read and applied later.
    if (Device->GetPciIds(-1, &vendor, &device, &subVendor, &subDevice) == 0)
        Mode = IsNvLinkToolModel(device) ? 1 : 0;
    const int started = Mode == 0 ? RunScanner() : RunScanner30();
    if (!started)
        FailWith(kScanError);
}

LRESULT CScanerDlg::OnToolEnded(WPARAM run, LPARAM)
{
    // A message already queued when its run was given up arrives with an old number. If run 5 is
    // closed, EndTool moves m_run to 6 and the late 5 is ignored, even when a newer run is active.
    if (!Running || run != m_run)
        return 0;
    Running = 0;
    CloseHandle(m_watcher);
    m_watcher = nullptr;
    CloseHandle(m_tool);
    m_tool = nullptr;
    if (!ReadResult()) {
        FailWith(kScanError);
        return 0;
    }
    // The first scanner's core offset is derived from its curve in kHz; the second gives it
    // directly in MHz on the last value line.
    CoreOffset = Mode == 0 ? HighestScannedOffset(Result) : Result.CoreOffset;
    MemoryOffset = Result.MemoryOffset;
    CString text;
    text.Format(u"Analysis complete.We have determined that most optimal GPU clock settings for your Geforce "
                u"graphics card is: %dMHz.",
                CoreOffset);
    SetMessage(text);
    UpdateMessage();
    ShowButtons(false, true);
    // Set last, once the offsets are stored: from here on OnApply accepts a click.
    m_resultReady = true;
    return 0;
}

void CScanerDlg::OnApply()
{
    // Apply shows only with a result; a click that still reaches us applies
    // nothing else.
    if (Running || !m_resultReady || !Device)
        return;
    // Cleared before any write, so one scan can be applied once at most; after a failure a new
    // scan is needed.
    m_resultReady = false;
    // The offsets are the scanned GPU's; the device writes the current one.
    if (Device->CurrentIndex != ScannedGpu) {
        FailWith(u"The GPU was switched after the scan: nothing was applied. Please scan this GPU again.");
        return;
    }
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetCapture();
    PstateClockInfo ranges = {};
    // The reader reports only through the status.
    Device->LastStatus = nv::NVAPI_ERROR;
    Device->GetVfClockRanges(&ranges);
    // The error stored before the call stands unless the reader replaces it, so a reader that sets
    // no status counts as failed and no point is written.
    bool written = Device->LastStatus == nv::NVAPI_OK;
    if (written) {
        // Mode 0 stops at point 127, where HighestScannedOffset starts its search; Mode 1 goes to
        // 131, the last of the 132 points.
        for (const VfPointWrite& write : PlanVfWrites(Result, Mode == 0 ? 127 : 131, ranges)) {
            // Here 0 means failure, unlike GetPciIds, where 0 means success. The first failed
            // point ends the loop.
            if (Device->SetVfPointOffset(write.Point, write.OffsetKhz) == 0) {
                written = false;
                break;
            }
        }
    }
    // The panel learns the offsets only after the loop met no failure, so it does not show values
    // the card refused. The argument order is memory first, then core.
    if (written && Panel)
        Panel->SetScannedOffsets(MemoryOffset, CoreOffset);
    SetCursor(previous);
    ReleaseCapture();
    if (!written) {
        FailWith(kScanError);
        return;
    }
    Close();
}

void CScanerDlg::OnNo() { OnCloseButton(); }

void CScanerDlg::OnCancel() { OnCloseButton(); }

// No, Cancel and X all end here, so each of them also stops a running scan.
void CScanerDlg::OnCloseButton()
{
    EndTool();
    Close();
}

// Gives up the current run, if there is one, and can be called at any time. The tool is ended
// while its handle is still open, and both handles become null so that later calls skip them.
void CScanerDlg::EndTool()
{
    Running = 0;
    // A watcher still to report belongs to a run given up.
    ++m_run;
    if (m_tool) {
        EndOcTool(m_tool);
        CloseHandle(m_tool);
        m_tool = nullptr;
    }
    if (m_watcher) {
        CloseHandle(m_watcher);
        m_watcher = nullptr;
    }
}

void CScanerDlg::Close()
{
    m_resultReady = false;
    EndDialog(IDCANCEL);
}

// The tool is stopped and the dialog closed before the notice appears, so no run or result is left
// behind it. It is also used when no tool is running.
void CScanerDlg::FailWith(const char16_t* text)
{
    EndTool();
    Close();
    ShowMessage(MsgDlgNotice, text);
}

void CScanerDlg::OnDestroy()
{
    // The watcher reports to this window, so the run is given up before the window goes.
    EndTool();
    CBkDialogST::OnDestroy();
}

BOOL CScanerDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Working, and still usable: X ends the run.
    if (Running && hitTest == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
    }
    return CBkDialogST::OnSetCursor(wnd, hitTest, message);
}

HBRUSH CScanerDlg::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    HBRUSH brush = CBkDialogST::OnCtlColor(dc, wnd, ctlType);
    // Set after the base call, so that this colour is the one left in the DC for the message text.
    if (wnd && wnd->GetDlgCtrlID() == IDC_SCANER_TEXT)
        SetTextColor(dc, kTextColour);
    return brush;
}

// --- The main window's side of the scanner dialog.

void CBrenvaltoDlg::CreateScannerDialog()
{
    // The dialog object is made once and reused, while its device and panel pointers are refreshed
    // on each call, because AdvanceDlg may have changed since.
    if (!ScanerDlg)
        ScanerDlg = new CScanerDlg(this);
    ScanerDlg->Device = &Device;
    ScanerDlg->Panel = AdvanceDlg;
    // The current card's scanner; a run keeps the one it started with.
    if (!ScanerDlg->Running)
        ScanerDlg->Mode = NvLinkToolGpu;
}

void CBrenvaltoDlg::OpenScanner(const RECT& where, const std::u16string& message)
{
    CreateScannerDialog();
    CScanerDlg* dialog = ScanerDlg;
    if (!dialog->CreateDialogWindow())
        return;
    // A run in progress keeps its state; the button only brings it back.
    if (!dialog->Running) {
        // The text must be stored first, since PrepareQuestion draws what SetMessage left.
        dialog->SetMessage(CString(message.c_str()));
        dialog->PrepareQuestion();
    }
    // Placed before it is shown, so the window does not appear in its old position and then jump.
    dialog->SetWindowPos(nullptr, where.left, where.top, where.right - where.left, where.bottom - where.top,
                         SWP_NOZORDER);
    dialog->ShowWindow(SW_SHOW);
}
