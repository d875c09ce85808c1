// What brenvalto2's framed-controller page asks of the main window: the
// custom-colour window it keeps as a member and docks at its left edge.
#pragma once
#include <cstdint>

namespace brv2 {

class RynColourHost {
public:
    virtual ~RynColourHost() = default;
    // Creates the custom-colour window when it has none and docks it.
    virtual void ShowRynAdvanceDlg() = 0;
    // The window's target: the state, zone and colour it starts from.
    virtual void SetRynAdvanceTarget(int state, int zone, uint8_t red, uint8_t green, uint8_t blue) = 0;
    // The window's own close.
    virtual void CloseRynAdvanceDlg() = 0;
};

// The main window, set by the page's custom-colour button to the page's
// parent; null until then, and nothing is closed through it before.
extern RynColourHost* g_MainDialog;

}  // namespace brv2
