/*
 * Fills two side dialogs, one with the graphics card's data and one with usage help and a web
 * link. Both run the base initialisation first, then set up the skin, place their controls and set
 * the texts. The information page reads its values through Device, which must be set before they
 * can appear, and ShowGpuInfo can be called again to refresh them. The help page takes its link
 * from WebAddress when the window is created.
 */
#include "app2/InfoDlg.h"

#include "app2/BrenvaltoDlg.h"
#include "gdi/GdiHelpers.h"
#include "gpu/GpuInfo.h"
#include "res2/brenvalto2_ids.h"
#include "res2/pages2_ids.h"
#include "res2/pictures2_ids.h"

namespace brv2 {

namespace {

constexpr COLORREF kTextColour = RGB(255, 255, 1);
constexpr const char16_t* kLabelFace = u"DINPro";

struct LabelPlace {
    int id, x, y, width, height;
};
// The long texts get room to the dialog's edge: our label face is wider
// than the 150 pixels were drawn for.
constexpr int kLongLabel = 230;
// Rows are matched to labels by id, so their order here is free, but the table needs a row for
// each label that is to be placed and styled.
constexpr LabelPlace kLabels[14] = {
    {IDC2_INFO_NAME, 105, 78, kLongLabel, 15},     {IDC2_INFO_DRIVER, 105, 112, kLongLabel, 15},
    {IDC2_INFO_VBIOS, 105, 145, kLongLabel, 15},   {IDC2_INFO_CORES, 105, 177, kLongLabel, 15},
    {IDC2_INFO_MEMORY, 105, 210, kLongLabel, 15},  {IDC2_INFO_BUS, 105, 243, kLongLabel, 15},
    {IDC2_INFO_BASE, 105, 276, 50, 15},            {IDC2_INFO_BOOST, 255, 276, 50, 15},
    {IDC2_INFO_VENDOR, 105, 309, 50, 15},          {IDC2_INFO_DEVICE, 255, 309, 50, 15},
    {IDC2_INFO_SUBVENDOR, 105, 342, 50, 15},       {IDC2_INFO_SUBDEVICE, 255, 342, 50, 15},
    {IDC2_INFO_VERSION, 30, 390, 150, 20},         {IDC2_INFO_GPU, 215, 28, 30, 25},
};

}  // namespace

// ---- the information page ----

CInfoDlg::CInfoDlg(CBrenvaltoDlg* mainWindow) : CSideDialog(IDD2_INFO_DIALOG, kInfoSide, mainWindow)
{
    MapCommand(IDC2_INFO_CLOSE, BN_CLICKED, &CInfoDlg::OnClose);
}

void CInfoDlg::DoDataExchange(CDataExchange* dx)
{
    CSideDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC2_INFO_CLOSE, CloseButton);
    // Label i belongs to the id IDC2_INFO_NAME + i, so the fourteen ids must stay consecutive. The
    // layout loop and ShowGpuInfo find labels by the same offset.
    for (int i = 0; i < 14; ++i)
        DDX_Control(dx, IDC2_INFO_NAME + i, Labels[i]);
}

BOOL CInfoDlg::OnInitDialog()
{
    // The base call comes first because the controls are attached during it; without that the
    // labels would have no windows and the loop below would skip them.
    CSideDialog::OnInitDialog();
    ResourcesFolder = SetUpSkin(u"Brenvalto Information", 350, 445, IDB2_INFO_BG);
    CloseButton.MoveWindow(310, 2, 16, 14);
    SetCloseIcons(CloseButton, ResourcesFolder);
    for (const LabelPlace& place : kLabels) {
        CLabel& label = Labels[place.id - IDC2_INFO_NAME];
        if (!label.m_hWnd)
            continue;
        label.MoveWindow(place.x, place.y, place.width, place.height);
        // The GPU number is drawn larger than the other labels, at height 25 instead of 14. It is
        // bold, and so is the version text at the normal height.
        const bool number = place.id == IDC2_INFO_GPU;
        label.SetFontName(kLabelFace).SetTextColour(kTextColour).SetFontHeight(number ? 25 : 14);
        label.SetFontBold(number || place.id == IDC2_INFO_VERSION);
    }
    ShowGpuInfo();
    return TRUE;
}

// Without a device or a window nothing is read and the labels keep their texts, so a caller need
// not check whether the page is open.
void CInfoDlg::ShowGpuInfo()
{
    if (!Device || !m_hWnd)
        return;
    const GpuInfoTexts info = ReadGpuInfo(*Device, -1);
    // The order must follow the label ids, since entry i goes to Labels[i]: entry 2, the VBIOS
    // text, lands in the label of IDC2_INFO_NAME + 2. The pointers refer into info, which lives
    // until the method returns.
    const std::u16string* texts[12] = {&info.Name,      &info.Driver,    &info.Vbios,       &info.Cores,
                                       &info.Memory,    &info.BusWidth,  &info.BaseClock,   &info.BoostClock,
                                       &info.VendorId,  &info.DeviceId,  &info.SubVendorId, &info.SubDeviceId};
    for (int i = 0; i < 12; ++i)
        Labels[i].SetText(CString(*texts[i]));
    CString number;
    // CurrentIndex counts from 0 and the page from 1, so the first GPU, index 0, is shown as 1.
    number.Format(u"%d", Device->CurrentIndex + 1);
    // The GPU number and the version are not among the twelve texts, so they are addressed by id
    // instead of by the loop.
    Labels[IDC2_INFO_GPU - IDC2_INFO_NAME].SetText(number);
    Labels[IDC2_INFO_VERSION - IDC2_INFO_NAME].SetText(u"V 2.0.0.026E Info");
}

void CInfoDlg::OnClose() { CloseAsSideDialog(); }

// ---- the help page ----

const char16_t CHelpDlg::kHelpText[] =
    u"---------------------------\n"
    u"How to Use Brenvalto:\n"
    u"---------------------------\n"
    u"1. How extract more performance\n"
    u"    Add increments of 10 to the GPU clock and apply. Test for stability. If okay,\n"
    u"    repeat.Add increments of 2 or 3 to GPU Max Volt and apply. Test for stability.\n"
    u"    With more voltage now applied, try increasing the GPU clock some more.\n"
    u"    Test for stability. If okay, repeat.Add increments of 20 or 40 to the Memory\n"
    u"    Clock. Test for stability. If okay, repeat.\n"
    u"2. How to add a manual fan profile or fan curve\n"
    u"    Click on the ADVANCED button in the FAN section. A new window should now appear.\n"
    u"    There are a total of 10 steps that can be configured. The Y axis is the fan \n"
    u"    speed percentage and the X axis is the temperature. Click on the chart to \n"
    u"    adjust the white line graph to custom your preferred fan settings and click \n"
    u"    Apply.\n"
    u"3. How to apply the changes\n"
    u"    Ensure to click on Apply in the corresponding window to apply any changes made.\n"
    u"\n"
    u"\n";

CHelpDlg::CHelpDlg(CBrenvaltoDlg* mainWindow) : CSideDialog(IDD2_HELP_DIALOG, kHelpSide, mainWindow)
{
    MapCommand(IDC2_HELP_CLOSE, BN_CLICKED, &CHelpDlg::OnClose);
}

// Only the close button and the text are bound here. The link control is looked up in
// OnInitDialog, where its absence is tolerated.
void CHelpDlg::DoDataExchange(CDataExchange* dx)
{
    CSideDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC2_HELP_CLOSE, CloseButton);
    DDX_Control(dx, IDC2_HELP_TEXT, HelpText);
}

BOOL CHelpDlg::OnInitDialog()
{
    // 1.
    CSideDialog::OnInitDialog();
    ResourcesFolder = SetUpSkin(u"Brenvalto Help", 650, 445, IDB2_HELP_BG);

    // 2.
    CloseButton.MoveWindow(614, 2, 16, 14);
    SetCloseIcons(CloseButton, ResourcesFolder);
    HelpText.MoveWindow(25, 60, 600, 350);
    // GetDlgItem gives null when the dialog has no such control; both later uses of the pointer
    // test for that.
    CWnd* link = GetDlgItem(IDC2_HELP_LINK);
    if (link)
        link->MoveWindow(25, 415, 200, 20);

    // 3.
    HelpText.SetFontName(kLabelFace).SetFontHeight(13).SetTextColour(kTextColour);
    HelpText.SetText(kHelpText);

    // 4.
    if (link && Link.Attach(link->m_hWnd))
        Link.SetLink(WebAddress.GetString(), WebAddress.GetString());
    return TRUE;
}

HBRUSH CHelpDlg::OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType)
{
    // The base class supplies the background brush. The text colour is set after its call so that
    // a colour chosen there cannot replace this one.
    HBRUSH brush = CSideDialog::OnCtlColor(dc, wnd, ctlType);
    ::SetTextColor(dc, kTextColour);
    return brush;
}

void CHelpDlg::OnClose() { CloseAsSideDialog(); }

}  // namespace brv2
