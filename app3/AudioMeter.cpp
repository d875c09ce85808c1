/*
 * Measures the loudness of the default playback device through a chain of three COM objects: an
 * enumerator yields the endpoint, and the endpoint yields the meter. The chain sits in file-level
 * pointers without a lock, so opening, reading and closing belong on one thread. A non-null meter
 * pointer marks the whole chain as open.
 */
#include "app3/AudioMeter.h"

#include <string>

#include "framework/WinePath.h"

namespace audio {

namespace {

IMMDeviceEnumerator* g_enumerator = nullptr;
IMMDevice* g_endpoint = nullptr;
IAudioMeterInformation* g_meter = nullptr;
// True after a successful CoInitialize, S_FALSE included, since that too must be balanced. It
// survives a failed opening, so retries add no further initialisation.
bool g_comStarted = false;
HMODULE g_standIn = nullptr;

// Nulling the pointer makes a repeated release harmless and lets cleanup run on a partly built
// chain.
template <class T>
void Release(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

std::u16string StandInPath()
{
    char16_t buffer[1024];
    DWORD n = GetEnvironmentVariableW(kStandInVariable, buffer, 1024);
    // Zero means unset or empty. A value that does not fit returns the size it needs, so 1023
    // characters is the longest accepted.
    if (n == 0 || n >= 1024)
        return std::u16string();
    return WindowsPathFromUnix(std::u16string(buffer, n));
}

HRESULT CreateEnumerator(IMMDeviceEnumerator** enumerator)
{
    const std::u16string standIn = StandInPath();
    if (standIn.empty())
        return CoCreateInstance(kClsidDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, kIidDeviceEnumerator,
                                reinterpret_cast<void**>(enumerator));
    // The stand-in's objects live in it: it stays loaded once it was.
    if (!g_standIn)
        g_standIn = LoadLibraryW(standIn.c_str());
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    auto get = g_standIn ? reinterpret_cast<GetClassObject>(GetProcAddress(g_standIn, "DllGetClassObject")) : nullptr;
    if (!get)
        return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = nullptr;
    HRESULT hr = get(kClsidDeviceEnumerator, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(nullptr, kIidDeviceEnumerator, reinterpret_cast<void**>(enumerator));
    factory->Release();
    return hr;
}

} // namespace

bool OpenMeter()
{
    if (g_meter)
        return true;
    // Once for the thread; the closing ends it once.
    if (!g_comStarted)
        g_comStarted = SUCCEEDED(CoInitialize(nullptr));

    HRESULT hr = CreateEnumerator(&g_enumerator);
    if (SUCCEEDED(hr))
        hr = g_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &g_endpoint);
    if (SUCCEEDED(hr))
        hr = g_endpoint->Activate(kIidAudioMeterInformation, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&g_meter));
    if (SUCCEEDED(hr) && g_meter)
        return true;
    Release(g_meter);
    Release(g_endpoint);
    Release(g_enumerator);
    return false;
}

bool MeterOpen() { return g_meter != nullptr; }

bool ReadPeak(float* peak)
{
    if (!g_meter || !peak)
        return false;
    // Read into a local so that a failed call leaves the caller's value untouched.
    float value = 0;
    if (FAILED(g_meter->GetPeakValue(&value)))
        return false;
    *peak = value;
    return true;
}

void CloseMeter()
{
    // The interfaces must go before CoUninitialize, which may unload the code behind them.
    Release(g_meter);
    Release(g_endpoint);
    Release(g_enumerator);
    if (g_comStarted) {
        CoUninitialize();
        g_comStarted = false;
    }
}

} // namespace audio
