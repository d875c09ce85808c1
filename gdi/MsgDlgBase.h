// What the message boxes of both programs share: one text in a static over
// a keyed bitmap background, OK and No (question) or Close (notice),
// constant opacity whatever the settings say, dragging by the background,
// and a message font that keeps the text within its area. Each program's
// box adds its buttons and their pictures.
#pragma once
#include "framework/WinHeaders.h"
#include "framework/BkDialogST.h"

enum MsgDlgKind { MsgDlgQuestion = 1, MsgDlgNotice = 2 };

struct MsgDlgLook {
    int width, height;        // of the window
    int opacityPercent;
    UINT bitmapId;            // background and window shape
    COLORREF keyColour;
    UINT textId;              // the message static
    RECT textArea;            // where it goes, client pixels
    const char16_t* face;     // offered for the message
    int facePixels;           // at this character height, less when it does not fit
};

class CMsgDlgBase : public CBkDialogST {
public:
    // Other kinds keep the template's buttons as they are. No parent: the
    // owner is the active window.
    CMsgDlgBase(UINT templateId, int kind, const MsgDlgLook& look);
    ~CMsgDlgBase() override;

    // Before DoModal.
    void SetMessage(const CString& text) { m_message = text; }

    BOOL OnInitDialog() override;
    // The message to and from its static.
    void DoDataExchange(CDataExchange* dx) override;

protected:
    // Places the buttons, gives them their pictures from the resources
    // folder and shows those of the kind.
    virtual void SetUpButtons(int kind) = 0;
    // Question: OK and No shown, Close hidden; notice: the other way round;
    // other kinds: nothing changes.
    static void ShowLayoutButtons(int kind, CWnd& ok, CWnd& no, CWnd& close);
    // The program folder + "\Resources\", known from OnInitDialog on.
    const CString& ResourcesFolder() const { return m_resourcesFolder; }
    // White text for the message.
    HBRUSH OnCtlColor(HDC dc, CWnd* wnd, UINT ctlType) override;

private:
    void FitMessageFont();

    MsgDlgLook m_look;
    int m_layout;
    CString m_resourcesFolder;
    CString m_message;
    HFONT m_font = nullptr;
};
