// The controller firmware update: a dialog that shows the progress and the
// outcome while a worker thread of its own switches the controller into its
// update loader, writes the image and starts the new firmware. The worker
// has a transfer path of its own and reaches the dialog only by posted
// messages; Close does nothing while it runs.
#pragma once
#include <memory>
#include <vector>

#include "framework/Framework.h"
#include "gpu/NvGpuDevice.h"
#include "lighting3/McuUpdate.h"
#include "widgets/Button.h"

class CUpdateDlg : public CBkDialogST {
public:
    // No image: only for the recovery of a loader left running, never shown.
    explicit CUpdateDlg(NvGpuDevice* device);
    // Reads the whole image now; it goes to the device's current GPU.
    CUpdateDlg(const CString& imagePath, NvGpuDevice* device, CWnd* parent);
    // Waits for the worker: the image and the bus it uses live here.
    ~CUpdateDlg() override;

    // True when the image was read whole and fits the controller's flash.
    bool ImageReady() const { return m_imageStatus == FirmwareImageStatus::Ok; }
    FirmwareImageStatus ImageStatus() const { return m_imageStatus; }
    bool WorkerRunning() const { return m_thread != nullptr && !m_workerDone; }

    // The recovery: Run with its acknowledgement, then 3500 ms.
    void ExitUpdateMode();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    NvGpuDevice* Device;
    int LastStatus = 0;
    CString ResourcesFolder;
    CString Title;
    CString ImagePath;
    int ImageLength = 0;
    int Progress = 0;
    int Success = 0;
    // The steps' result once the worker ended: 0 or the failed step; -1 before.
    int Result = -1;
    Button CloseButton;

protected:
    void OnTimer(UINT_PTR id) override;
    // Enter, Escape and WM_CLOSE: as Close.
    void OnOK() override { OnClose1218(); }
    void OnCancel() override { OnClose1218(); }
    HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType) override;

private:
    struct Job;
    static DWORD WINAPI UpdateThreadProc(void* job);
    // On the worker: the steps, then the outcome posted to the dialog.
    static void RunUpdate(Job& job);
    void StartWorker();
    void OnClose1218();
    LRESULT OnProgressMessage(WPARAM percent, LPARAM);
    LRESULT OnDoneMessage(WPARAM result, LPARAM status);
    // A static's text in a font that fits it, repainted at once.
    void SetText(int id, const CString& text);

    std::vector<uint8_t> m_image;
    FirmwareImageStatus m_imageStatus = FirmwareImageStatus::Unreadable;
    std::unique_ptr<Job> m_job;
    HANDLE m_thread = nullptr;
    bool m_workerDone = false;
    HFONT m_fonts[2] = {};
};
