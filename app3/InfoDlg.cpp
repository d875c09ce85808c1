/*
 * Fills two child pages that create themselves in their constructors. On the information page
 * SetDevice keeps the device, dresses a tab per GPU and shows GPU 0; a tab click then goes through
 * OnTab to ShowGpuInfo, which reads the texts again and writes them with SetLabel. Tabs and labels
 * are found by their id's distance from the first one, so ids and arrays must keep the same order.
 * The page must be initialised before SetDevice, because that sets the folder of the tab pictures.
 */
#include "app3/InfoDlg.h"

#include "app3/ButtonImages.h"
#include "gpu/GpuInfo.h"
#include "res3/moreset_ids.h"
#include "widgets/WindowHelpers.h"

namespace {

constexpr int kFirstTabRow = 74; // picture rows of GPU 1 to 4
constexpr int kTabX = 690;
const int kTabY[4] = {35, 90, 145, 200};

struct LabelPlace {
    int id, x, y, width;
};
// The long texts get room to the tab column: our label face is wider than
// the 150 pixels were drawn for.
constexpr int kLongLabel = 560;
// Rows may stand in any order, since the label is looked up by id. A long label ends at 110 + 560
// = 670, 20 pixels short of the tabs at 690.
const LabelPlace kLabels[12] = {
    {IDC_INFO_NAME, 110, 92, kLongLabel},   {IDC_INFO_DRIVER, 110, 122, kLongLabel},
    {IDC_INFO_VBIOS, 110, 152, kLongLabel}, {IDC_INFO_CORES, 110, 182, kLongLabel},
    {IDC_INFO_MEMORY, 110, 212, kLongLabel}, {IDC_INFO_BUS, 110, 242, kLongLabel},
    {IDC_INFO_BASE, 110, 272, 70},     {IDC_INFO_BOOST, 280, 272, 70},   {IDC_INFO_VENDOR, 110, 302, 70},
    {IDC_INFO_DEVICE, 280, 302, 70},   {IDC_INFO_SUBVENDOR, 110, 332, 70}, {IDC_INFO_SUBDEVICE, 280, 332, 70},
};

} // namespace

CInfoDlg::CInfoDlg(CWnd* parent) : CBkDialogST(IDD_INFO_PAGE, parent)
{
    // n is captured by value, so each handler keeps its own tab number after the loop.
    for (int n = 0; n < 4; ++n)
        MapCommand(IDC_INFO_GPU0 + n, BN_CLICKED, [this, n] { OnTab(n); });
    SetSwallowEnterEscape(TRUE);
    Create(IDD_INFO_PAGE, parent);
}

void CInfoDlg::DoDataExchange(CDataExchange* dx)
{
    CBkDialogST::DoDataExchange(dx);
    for (int n = 0; n < 4; ++n)
        DDX_Control(dx, IDC_INFO_GPU0 + n, Tabs[n]);
    for (int i = 0; i < 12; ++i)
        DDX_Control(dx, IDC_INFO_NAME + i, Labels[i]);
}

BOOL CInfoDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 774, 370, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB_INFO_BG);
    char16_t folder[MAX_PATH] = {};
    GetWindowModuleDir(m_hWnd, folder);
    // Ends in a separator, so picture names are appended directly.
    ResourcesFolder = CString(folder) + u"\\Resources\\";
    for (const LabelPlace& place : kLabels) {
        StaticEx& label = Labels[place.id - IDC_INFO_NAME];
        StyleLabel(&label, 0xFF317086, 1, 18);
        label.MoveWindow(place.x, place.y, place.width, 25);
        label.ShowWindow(SW_SHOW);
    }
    // Without a device no tab has pictures.
    for (Button& tab : Tabs)
        tab.ShowWindow(SW_HIDE);
    return TRUE;
}

// The pointer is kept, so the device must outlive its use here. Null gives a count of 0: tabs and
// texts then stay as they are.
void CInfoDlg::SetDevice(NvGpuDevice* device)
{
    Device = device;
    m_tabs = device ? device->GpuCount : 0;
    if (m_tabs >= 1 && m_tabs <= 4) {
        for (int n = 0; n < 4; ++n) {
            const ButtonImageEntry& row = kButtonImages[kFirstTabRow + n];
            const std::u16string normal = ResourcesFolder.Str() + row.Normal;
            const int y = kTabY[n];
            // With two GPUs, tabs 0 and 1 get the full set of pictures and tabs 2 and 3 the normal
            // one only.
            if (n < m_tabs) {
                ApplyButtonLook(Tabs[n], 0, kTabX, y, normal, ResourcesFolder.Str() + row.Pressed,
                                ResourcesFolder.Str() + row.Highlighted);
                Tabs[n].SetToggleImages(kTabX, y, ResourcesFolder.Str() + row.Highlighted,
                                        ResourcesFolder.Str() + row.Highlighted,
                                        ResourcesFolder.Str() + row.Highlighted);
            } else {
                // A GPU that is not there: its tab shows, but never lights up.
                Tabs[n].SetImages(kTabX, y, normal, normal, normal);
            }
        }
    }
    // The count is not clamped above, so the array size has to bound this loop too.
    for (int i = 0; i < 4 && i < m_tabs; ++i)
        Tabs[i].SetToggled(i == 0);
    ShowGpuInfo(0);
}

void CInfoDlg::OnTab(int n)
{
    // Tabs without a GPU are mapped to this handler as well; the count turns their clicks away.
    if (n < 0 || n > 3 || n >= m_tabs)
        return;
    for (int i = 0; i < 4; ++i)
        if (i < m_tabs)
            Tabs[i].SetToggled(i == n);
    ShowGpuInfo(n);
}

// The id must be one of the twelve label ids, as it becomes an array index unchecked.
void CInfoDlg::SetLabel(int id, const std::u16string& text)
{
    StaticEx& label = Labels[id - IDC_INFO_NAME];
    label.SetText(text);
    if (label.m_hWnd) {
        // The window text too, for whatever reads the control.
        label.SetWindowText(text.c_str());
        label.Invalidate();
    }
}

// Nothing is cached: choosing the same tab twice reads the GPU twice. Without a device the old
// texts stay.
void CInfoDlg::ShowGpuInfo(int n)
{
    if (!Device)
        return;
    const GpuInfoTexts info = ReadGpuInfo(*Device, n);
    SetLabel(IDC_INFO_NAME, info.Name);
    SetLabel(IDC_INFO_DRIVER, info.Driver);
    SetLabel(IDC_INFO_VBIOS, info.Vbios);
    SetLabel(IDC_INFO_CORES, info.Cores);
    SetLabel(IDC_INFO_MEMORY, info.Memory);
    SetLabel(IDC_INFO_BUS, info.BusWidth);
    SetLabel(IDC_INFO_BASE, info.BaseClock);
    SetLabel(IDC_INFO_BOOST, info.BoostClock);
    SetLabel(IDC_INFO_VENDOR, info.VendorId);
    SetLabel(IDC_INFO_DEVICE, info.DeviceId);
    SetLabel(IDC_INFO_SUBVENDOR, info.SubVendorId);
    SetLabel(IDC_INFO_SUBDEVICE, info.SubDeviceId);
}

// ---- the help page ----

CHelpDlg::CHelpDlg(CWnd* parent) : CBkDialogST(IDD_HELP_PAGE, parent)
{
    SetSwallowEnterEscape(TRUE);
    Create(IDD_HELP_PAGE, parent);
}

BOOL CHelpDlg::OnInitDialog()
{
    CBkDialogST::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 774, 370, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetBitmap(IDB_HELP_BG);
    // Outline and background come from the same bitmap, with pure green as the key colour, so
    // shape and picture stay in step.
    SetRegionFromBitmap(IDB_HELP_BG, RGB(0, 255, 0));
    return TRUE;
}
