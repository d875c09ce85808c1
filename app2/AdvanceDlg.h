// The tuning panel of brenvalto2: core clock offset, voltage, memory clock
// offset, power limit, temperature target and display pixel clock of the
// current GPU as bitmap sliders with edit fields, written to the card by one
// of two device paths (P-states 2.0 with over-voltage in millivolts, or VF
// points with a voltage boost in percent); its own Apply and Default, the
// voltage and display locks, the power/temperature link, the start-up
// overclock and the key file offered for one GPU model.
#pragma once
#include "app2/IniFile.h"
#include "framework/Framework.h"
#include "gdi/PrettifyEdit.h"
#include "gpu/NvGpuDevice.h"
#include "gpu/TuningRange.h"
#include "kit2/BitmapSlider.h"
#include "kit2/ButtonST.h"
#include "kit2/Label.h"

namespace brv2 {

class CAdvanceDlg : public CBkDialogST {
public:
    // Creates the panel's window (dialog 103) as a child of parent.
    explicit CAdvanceDlg(CWnd* parent);
    ~CAdvanceDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    // A page in the main window's panel rectangle never ends itself.
    void OnOK() override {}
    void OnCancel() override {}

    void SetConfigPaths(const CString& fileName, const CString& folder);
    void InitDefaultRanges();
    void LayoutControls();
    void InitFonts();
    // Ranges and values of the current GPU, then sliders, edits and label.
    void ReadDeviceValues();
    void InitSliders();
    void InitButtonIcons();
    void UpdateVoltageLock();
    void UpdateLinkIcon();
    void UpdateDisplayLock();
    void UpdateCoreClockLabel();
    // ReadPath (0 millivolts, 1 percent) and its unit label.
    void SetReadPath(int readPath);
    // KeyFileModel and the two key-file buttons it shows.
    void SetKeyFileModel(int keyFileModel);

    int TempFromPower(int power) const;
    int PowerFromTemp(int temp) const;

    // The six values to the current GPU, within the ranges it reported,
    // then read back.
    void ApplyToDevice();
    // "Start_OC" of the configuration file, at start with "AutoOverClock".
    void ApplyStartupOverclock();
    // The current values of a profile, not yet limited (Apply limits them);
    // the sliders and fields show them.
    void TakeValues(const TunedValues& values);

    // Buttons.
    void OnApply();
    void OnDefault();
    void OnVoltageLock();
    void OnPowerTempLink();
    void OnDisplayLock();
    void OnKeyOc();
    void OnKeyLoad();
    // Leaving one of the six edit fields.
    void OnEditKillFocus(int editId);

    // The four values of a key file ("GPUCLK", "MEMCLK", "VOLT", "POWER");
    // which of them it holds as a number, as bits of KeyFileValue.
    enum KeyFileValue { kKeyCore = 1, kKeyMem = 2, kKeyVolt = 4, kKeyPower = 8 };
    int ReadKeyFile(const CString& path);
    // One key of the configuration file.
    void WriteCfgValue(const char16_t* section, const char16_t* key, const CString& value);

    NvGpuDevice* Device = nullptr;
    CString ProgramFolder;
    CString ConfigPath;
    CString ResourcesFolder;  // with the trailing backslash
    CString ConfigFileName;

    int ReadPath = 0;
    int KeyFileModel = 0;

    CBitmapSlider CoreSlider, VoltSlider, MemSlider, PowerSlider, TempSlider, DisplaySlider;
    CButtonST VoltLockButton, PowerLinkButton, DisplayLockButton, DefaultButton, ApplyButton, KeyOcButton,
        KeyLoadButton;
    // In the order core, voltage, memory, power, temperature, display.
    CPrettifyEdit Edits[6];
    CLabel BoostLabel, VoltNaLabel, DisplayNaLabel, UnitLabel;

    TuningRange CoreRange = {};
    int BoostClock = 0;
    TuningRange VoltRange = {};
    int VoltRawMax = 0;
    TuningRange MemRange = {};
    TuningRange PowerRange = {};
    TuningRange TempRange = {};
    TuningRange DisplayRange = {};
    int KeyCoreOffset = 0;
    int KeyMemOffset = 0;
    int KeyVoltage = 0;
    int KeyPower = 0;

    int VoltageUnlocked = 0;
    int PowerTempLink = 1;
    int DisplayUnlocked = 0;

private:
    struct Row {
        int sliderId;
        int editId;
        TuningRange* range;
        CBitmapSlider* slider;
    };
    // The row of a slider or edit id; null for another id.
    const Row* RowOf(int id) const;
    LRESULT OnSliderChanged(WPARAM id, LPARAM position);
    // Slider positions and fields from the six currents.
    void ShowValues();
    void SetEditNumber(int editId, int value);
    // With the link on, the other of power and temperature follows value.
    void FollowLink(int sliderId, int value);
    CardRanges PanelRanges() const;
    void SetLockIcons(CButtonST& button, bool locked);
    // The voltage or display row with its lock.
    struct LockedRow {
        CButtonST& button;
        CBitmapSlider& slider;
        CWnd& edit;
        CWnd& na;
        UINT channel, active, locked;
    };
    void ShowRowLock(const LockedRow& row, bool unlocked);

    Row m_rows[6];
    IniFile m_ini;
    bool m_exchanging = false;
};

}  // namespace brv2
