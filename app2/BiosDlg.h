// The BIOS side dialog of brenvalto2 (side dialog 3): Save writes the card's
// BIOS image to a file the user names, Flash writes a chosen image file to
// the card. Both run NVIDIA's flashing tool from the "BIOS" folder on the
// user-interface thread; while it runs the windows repaint but take no input,
// and no second action starts.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app2/SideDialog.h"
#include "kit2/ButtonST.h"

namespace brv2 {

class BiosWorkFolder;

class CBiosDlg : public CSideDialog {
public:
    explicit CBiosDlg(CBrenvaltoDlg* mainWindow);
    ~CBiosDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    // Button 1143, also the main window's close of the docked dialog: the
    // close contract.
    void OnClose() override;
    void CloseDocked() override { OnClose(); }
    // The minimise button leaves it open.
    void CloseForMinimize() override {}
    // Button 1144: the card's image into a file.
    void OnSaveBios();
    // Button 1145: after the question, an image file onto the card.
    void OnFlashBios();

    // True while an action runs (from the first question or file dialog on).
    bool Busy() const { return m_busy; }

    CString ResourcesFolder;  // with the trailing backslash
    CButtonST CloseButton, SaveButton, FlashButton;

private:
    // The save (save true) or open dialog; 1 with the file in path, 0 when
    // the user cancelled, -1 when the dialog failed.
    int ChooseFile(bool save, std::u16string& path);
    // The steps in the program's working folder, made empty for them and
    // removed after; false when the folder cannot be made.
    bool InWorkFolder(const std::function<bool(const BiosWorkFolder&, const std::u16string& programFolder)>& steps);
    bool SaveImage(const std::u16string& target);
    bool FlashImage(const std::u16string& source);
    // The tool in the working folder, with the main window and this dialog
    // taking no input until it ends; its exit code, -1 when it did not run.
    long long RunTool(const std::vector<std::u16string>& arguments, const std::u16string& folder,
                      const std::u16string& programFolder);
    HWND OwnerWindow() const;

    bool m_busy = false;
};

}  // namespace brv2
