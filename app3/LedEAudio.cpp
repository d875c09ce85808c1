// The generation-E page's audio effects: the meter of the default playback
// device (retried every 8 s while it cannot be opened), the level it feeds,
// and the notice before the first audio effect.
#include "app3/AudioMeter.h"
#include "app3/AudioMsgDlg.h"
#include "app3/BrenvaltoDlg.h"
#include "app3/LedEDlg.h"

void CLedEDlg::OpenAudioMeter()
{
    // The retry needs the page's timer: without a window the page's
    // initialisation opens the meter.
    if (!m_hWnd)
        return;
    if (!audio::OpenMeter()) {
        SetTimer(kAudioRetryTimer, 8000);
        return;
    }
    if (AudioFeedWaiting) {
        AudioFeedWaiting = false;
        SetTimer(kAudioTimer, 10);
    }
}

bool CLedEDlg::ReadAudioPeak(float* peak)
{
    return audio::ReadPeak(peak);
}

void CLedEDlg::ReleaseAudioMeter()
{
    audio::CloseMeter();
}

void CLedEDlg::ShowAudioNotice()
{
    CAudioMsgDlg notice(nullptr, ConfigPath, this);
    notice.DoModal();
    // The main window hands its value to the page again later; it must not
    // bring the notice back.
    if (AudioMsg)
        if (auto* main = dynamic_cast<CBrenvaltoDlg*>(m_main))
            main->AudioMsg = 1;
}
