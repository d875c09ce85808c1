// The clock scanner dialog: runs the board maker's scanner on the current
// GPU, shows the clock it found and, when the user accepts, writes the
// scanned offsets of the GPU's VF points and hands the core and memory
// offsets to the tuning panel. Modeless, owned by the main window; the tool
// is waited for off the window's thread, so the program goes on meanwhile.
#pragma once
#include "app3/ScanResult.h"
#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "widgets/Button.h"

class CAdvanceDlg;

class CScanerDlg : public CBkDialogST {
public:
    explicit CScanerDlg(CWnd* mainWindow);
    ~CScanerDlg() override;

    // The window, hidden; true when it exists.
    BOOL CreateDialogWindow();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    void SetMessage(const CString& text);
    // The message into static 1657, its background repainted.
    void UpdateMessage();
    // The question state: Yes and No shown, Apply and Cancel hidden.
    void PrepareQuestion();

    // Start the tool (mode 0 the first scanner, mode 1 the second) and
    // watch it; 1 when it runs, 0 when it did not start.
    int RunScanner();
    int RunScanner30();
    // Stores value line n of the result file.
    void ParseDataLine(const std::string& line, int n);

    void OnStartScan();
    void OnApply();
    // No, Cancel and X.
    void OnNo();
    void OnCancel() override;
    void OnCloseButton();

    // Set by the main window.
    NvGpuDevice* Device = nullptr;
    CAdvanceDlg* Panel = nullptr;
    // 0 runs "Scanner.exe", 1 "Scanner30.exe"; each scan takes it anew
    // from the card it runs on.
    int Mode = 0;

    // 1 while the tool runs.
    int Running = 0;
    ScanResult Result;
    // MHz: the clock the scan found and the memory offset of value line 132
    // (0 without it).
    int CoreOffset = 0;
    int MemoryOffset = 0;
    // The GPU the last scan ran on (device numbering); -1 before any.
    int ScannedGpu = -1;

    // The folder the tools run in and write to.
    std::u16string OcFolder() const;

protected:
    void OnDestroy() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType) override;

private:
    int StartTool(const char16_t* parameters);
    LRESULT OnToolEnded(WPARAM run, LPARAM);
    // Reads "Data.txt"; 1 for a usable result.
    int ReadResult();
    // Ends a tool that is still known and forgets it.
    void EndTool();
    void ShowButtons(bool question, bool result);
    void Close();
    // The dialog closed, then the notice over the main window.
    void FailWith(const char16_t* text);

    CWnd* m_main;
    CString m_resourcesFolder;
    CString m_message;
    Button m_x, m_yes, m_no, m_apply, m_cancel;
    HANDLE m_tool = nullptr;
    HANDLE m_watcher = nullptr;
    // Counts the runs, so that the end of a tool already given up is ignored.
    WPARAM m_run = 0;
    // A result shows and may be applied once.
    bool m_resultReady = false;
    HFONT m_font = nullptr;
};
