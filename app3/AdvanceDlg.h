// The tuning panel of brenvalto3: graphics and memory clock offsets, core
// voltage, power limit and temperature target of the current GPU as sliders
// with edit fields, written to a GPU in one fixed order.
#pragma once
#include "framework/Framework.h"
#include "gpu/DriverRanges.h"
#include "gpu/TuningRange.h"
#include "gpu/NvGpuDevice.h"
#include "widgets/Button.h"
#include "widgets/Listeners.h"
#include "gdi/PrettifyEdit.h"
#include "widgets/SliderBar.h"
#include "widgets/StaticEx.h"

class CAdvanceDlg : public CBkDialogST, public OnValueChangedListener {
public:
    // Creates the panel's window as a child of parent.
    explicit CAdvanceDlg(CWnd* parent);
    ~CAdvanceDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;

    void OnValueChanged(int controlId, int value) override;
    void OnValueReleased(int controlId, int value) override;

    void SetConfigPaths(const CString& fileName, const CString& folder);
    void InitDefaultRanges();
    void ReadDeviceValues();
    void InitSliders(int first);
    void InitButtonIcons();
    void UpdateVoltageLock();
    int TempFromPower(int power) const;
    int PowerFromTemp(int temp) const;
    // gpu: a GPU index in the device's numbering, -1 the current one. The
    // values go within that GPU's ranges (RangesOf).
    void ApplyToDevice(int gpu);
    // The ranges of GPU gpu: the panel's own for the current GPU, read from
    // the card for another.
    CardRanges RangesOf(int gpu);
    void OnApply();
    void OnDefault();
    void ApplyStartupOverclock();
    void SetScannedOffsets(int memOffset, int coreOffset);
    // -1 keeps a value.
    void SetTargetValues(int core, int mem, int volt, int power, int temp, int display);
    int KeyFileExists() const;

    void OnVoltageLock();
    void OnPowerTempLink();
    void OnEditKillFocus(int editId);

    NvGpuDevice* Device = nullptr;
    CString ConfigFolder;
    CString ConfigPath;
    CString ResourcesFolder;
    CString ConfigFileName;

    SliderBar CoreSlider, VoltSlider, MemSlider, PowerSlider, TempSlider, DisplaySlider;
    Button VoltLockButton, PowerLinkButton, DisplayLockButton, DefaultButton, ApplyButton;
    StaticEx Labels[7];

    int ReadPath = 0;
    TuningRange CoreRange = {};
    int BoostClock = 0;
    TuningRange VoltRange = {};
    int VoltRawMax = 0;
    TuningRange MemRange = {};
    TuningRange PowerRange = {};
    TuningRange TempRange = {};
    TuningRange DisplayRange = {};
    // Never loaded; read by the remote key-file command.
    int KeyCoreOffset = 0;
    int KeyMemOffset = 0;
    int KeyVoltage = 0;
    int KeyPower = 0;

    int VoltageUnlocked = 0;
    int PowerTempLink = 1;
    int DisplayUnlocked = 0;

    CPrettifyEdit Edits[6];

private:
    struct Quantity {
        TuningRange* range;
        SliderBar* slider;
    };
    Quantity QuantityOfEdit(int editId);
    void RefreshSlidersAndTexts();
    void SetEditNumber(int editId, int value);
    void SetBoostLabel();
    void ShowLinkButton();
    // With the link on, the other of power and temperature follows value.
    void FollowLink(int sliderId, int value);
    CardRanges PanelRanges() const;
    void ApplyWithin(int gpu, const CardRanges& ranges);
    // The start section of one GPU; missing limits take its defaults.
    void LoadStartupValues(int gpu, const std::u16string& path, const CardRanges& ranges);

    bool m_exchanging = false;
};
