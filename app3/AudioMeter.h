// The peak meter of the default playback device through Core Audio: one set
// of interfaces for the whole program, used on the user-interface thread.
#pragma once
#include "framework/WinHeaders.h"

#include <mmdeviceapi.h>

namespace audio {

// The endpoint's peak meter. The platform's headers only name it.
struct IAudioMeterInformation : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) = 0;
};
// {C02216F6-8C67-4B5B-9D00-D008E73E0064}
constexpr GUID kIidAudioMeterInformation = {0xC02216F6, 0x8C67, 0x4B5B, {0x9D, 0x00, 0xD0, 0x08, 0xE7, 0x3E, 0x00, 0x64}};

// Ids the platform's uuid library lacks.
constexpr CLSID kClsidDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
constexpr IID kIidDeviceEnumerator = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
constexpr IID kIidDevice = {0xD666063F, 0x1587, 0x4E43, {0x81, 0xF1, 0xB9, 0x48, 0xE8, 0x07, 0x36, 0x3F}};

// Names a DLL that stands in for the system's multimedia device enumerator
// (its DllGetClassObject makes it); where the platform's endpoints have no
// peak meter, as under Wine, the tests measure through one of their own.
constexpr char16_t kStandInVariable[] = u"BRENVALTO_AUDIO";

// COM for the thread, the device enumerator, the default render endpoint
// (console role) and its peak meter; true once the meter exists. A step
// that fails releases what this attempt acquired, so a missing device
// costs nothing between attempts.
bool OpenMeter();
bool MeterOpen();
// The peak of the last period, 0.0 to 1.0; false without a meter or when
// the read fails.
bool ReadPeak(float* peak);
// Releases the meter, the endpoint and the enumerator, and ends COM for the
// thread when an opening started it.
void CloseMeter();

} // namespace audio
