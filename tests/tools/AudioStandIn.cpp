// Stands in for the system's multimedia device enumerator in the tests,
// because Wine's endpoints have no peak meter. The enumerator, the endpoints
// and all their other interfaces are Wine's own; only a render endpoint's
// peak meter is ours: it measures what the endpoint plays through the sound
// server's monitor of it (the capture endpoint "Monitor of <name>"), so a
// tone played into the device shows as its peak and silence as 0.
// brenvalto3 takes it when BRENVALTO_AUDIO names this DLL;
// BRENVALTO_AUDIO_JOURNAL names a file that gets one line per opening step
// ("<ms> open", "<ms> endpoint <hr>", "<ms> meter <hr>") and one when the
// last reference to an enumerator went ("<ms> closed").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/WinHeaders.h"
#include "framework/WinePath.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include "app3/AudioMeter.h"

namespace {

// The endpoint's name ({A45C254E-DF1C-4EFD-8020-67D146A850E0}, 14) and the
// float sample format.
const PROPERTYKEY kFriendlyName = {{0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};
// The capture interfaces, which the platform's uuid library lacks.
const IID kIidAudioClient = {0x1CB9AD4C, 0xDBFA, 0x4C32, {0xB1, 0x78, 0xC2, 0xF5, 0x68, 0xA7, 0x03, 0xB2}};
const IID kIidCaptureClient = {0xC8ADBD64, 0xE71E, 0x48A0, {0xA4, 0xDE, 0x18, 0x5C, 0x39, 0x5C, 0xD3, 0x17}};
const GUID kFloatSamples = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Opens and closes the journal for every line, so nothing is held open between steps and a test
// can read it while the program runs. Any failure just drops the line.
void Note(const std::string& what)
{
    char16_t path[1024];
    DWORD n = GetEnvironmentVariableW(u"BRENVALTO_AUDIO_JOURNAL", path, 1024);
    // On success n is the length without the terminator; for a value that does not fit it is the
    // size needed, so 1024 or more means path holds nothing usable.
    if (n == 0 || n >= 1024)
        return;
    std::u16string file = WindowsPathFromUnix(std::u16string(path, n));
    HANDLE h = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::string line = std::to_string(GetTickCount()) + " " + what + "\n";
    DWORD written = 0;
    WriteFile(h, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(h);
}

// Eight lowercase digits without a prefix: S_OK gives "00000000", E_NOINTERFACE "80004002".
std::string HexResult(HRESULT hr)
{
    char text[16];
    snprintf(text, sizeof text, "%08x", static_cast<uint32_t>(hr));
    return text;
}

// Reference counting for the objects below.
template <class Interface>
class Counted : public Interface {
public:
    // Release deletes through this class, so the destructor must be virtual for the derived ones
    // to give back what they hold.
    virtual ~Counted() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because refs_ no longer exists after the delete.
        LONG left = InterlockedDecrement(&refs_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // Besides IUnknown, an object answers only to the one interface its class names in Iid().
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, Iid())) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

protected:
    virtual const IID& Iid() const = 0;

private:
    // The first reference belongs to whoever called new, who must pass it on or release it.
    LONG refs_ = 1;
};

// Gives an empty name when the property store cannot be opened or holds no string under the key;
// FindMonitor can then still fall back to a sole monitor.
std::u16string FriendlyName(IMMDevice* device)
{
    IPropertyStore* store = nullptr;
    std::u16string name;
    if (FAILED(device->OpenPropertyStore(STGM_READ, &store)))
        return name;
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(store->GetValue(kFriendlyName, &value)) &&
        value.vt == VT_LPWSTR && value.pwszVal)
        name = value.pwszVal;
    // Frees the string inside value, which is why the name is copied out first.
    PropVariantClear(&value);
    store->Release();
    return name;
}

// The monitor of the render endpoint named name: the capture endpoint
// "Monitor of <name>", else the only monitor there is.
IMMDevice* FindMonitor(IMMDeviceEnumerator* enumerator, const std::u16string& name)
{
    IMMDeviceCollection* all = nullptr;
    if (FAILED(enumerator->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, &all)))
        return nullptr;
    UINT count = 0;
    all->GetCount(&count);
    const std::u16string prefix = u"Monitor of ";
    IMMDevice* exact = nullptr;
    IMMDevice* any = nullptr;
    int monitors = 0;
    for (UINT i = 0; i < count; ++i) {
        IMMDevice* device = nullptr;
        if (FAILED(all->Item(i, &device)))
            continue;
        const std::u16string found = FriendlyName(device);
        // Both continue statements keep the reference Item gave; a device that is not kept reaches
        // the Release at the end of the loop.
        if (found == prefix + name && !exact) {
            exact = device;
            continue;
        }
        if (found.compare(0, prefix.size(), prefix) == 0) {
            // Counted even when the device is not kept, because a second candidate rules out the
            // fallback.
            ++monitors;
            if (!any) {
                any = device;
                continue;
            }
        }
        device->Release();
    }
    all->Release();
    if (exact) {
        if (any)
            any->Release();
        return exact;
    }
    if (monitors == 1)
        return any;
    if (any)
        any->Release();
    return nullptr;
}

// The methods use capture_ and format_ unchecked, so a meter may be handed out only after Start
// succeeded; MakeMeter sees to that.
class Meter : public Counted<audio::IAudioMeterInformation> {
public:
    // The capture of the monitor, running; false when it cannot be had.
    bool Start(IMMDevice* monitor)
    {
        // A failing step leaves what was already obtained in the members. The caller then releases
        // the meter, and the destructor frees whichever of them are set.
        if (FAILED(monitor->Activate(kIidAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client_))))
            return false;
        if (FAILED(client_->GetMixFormat(&format_)))
            return false;
        // 100 ms of buffer in 100-ns units.
        if (FAILED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 1000000, 0, format_, nullptr)))
            return false;
        if (FAILED(client_->GetService(kIidCaptureClient, reinterpret_cast<void**>(&capture_))))
            return false;
        return SUCCEEDED(client_->Start());
    }

    ~Meter() override
    {
        if (client_)
            client_->Stop();
        if (capture_)
            capture_->Release();
        if (client_)
            client_->Release();
        CoTaskMemFree(format_);
    }

    // The peak of what arrived since the last call; with nothing new, the
    // last one (a meter shows the last period's peak).
    HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) override
    {
        if (!peak)
            return E_POINTER;
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        bool any = false;
        float highest = 0;
        // An empty queue is reported as AUDCLNT_S_BUFFER_EMPTY, also a success code, so the loop
        // compares with S_OK; SUCCEEDED would never end it.
        while (capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr) == S_OK) {
            // The contents of a packet flagged silent are to be ignored. It still counts as new,
            // so silence brings the peak down to 0 instead of leaving the old one standing.
            if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT))
                highest = std::max(highest, Highest(data, frames));
            // Each packet must be given back before the next GetBuffer.
            capture_->ReleaseBuffer(frames);
            any = true;
        }
        // Float samples may exceed full scale, while a peak ends at 1.
        if (any)
            peak_ = std::min(highest, 1.0f);
        *peak = peak_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = format_->nChannels;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) override
    {
        if (!mask)
            return E_POINTER;
        *mask = 0;
        return S_OK;
    }

protected:
    const IID& Iid() const override { return audio::kIidAudioMeterInformation; }

private:
    // An extensible format keeps its sample type in SubFormat. The tag is tested first because
    // only then is the structure long enough for the cast.
    bool IsFloat() const
    {
        if (format_->wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
            return true;
        return format_->wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
               IsEqualGUID(reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format_)->SubFormat, kFloatSamples);
    }

    // Channels are interleaved, so 480 stereo frames are 960 samples, and the loudest channel
    // decides. A sample layout not handled here gives 0.
    float Highest(const BYTE* data, UINT32 frames) const
    {
        const UINT32 samples = frames * format_->nChannels;
        float highest = 0;
        if (IsFloat() && format_->wBitsPerSample == 32) {
            const float* s = reinterpret_cast<const float*>(data);
            for (UINT32 i = 0; i < samples; ++i)
                highest = std::max(highest, std::fabs(s[i]));
        } else if (format_->wBitsPerSample == 16) {
            const int16_t* s = reinterpret_cast<const int16_t*>(data);
            // Dividing before taking the absolute value keeps the lowest sample in range: -32768
            // becomes 1.0, and 16384 becomes 0.5.
            for (UINT32 i = 0; i < samples; ++i)
                highest = std::max(highest, std::fabs(s[i] / 32768.0f));
        } else if (format_->wBitsPerSample == 32) {
            const int32_t* s = reinterpret_cast<const int32_t*>(data);
            for (UINT32 i = 0; i < samples; ++i)
                highest = std::max(highest, std::fabs(float(s[i]) / 2147483648.0f));
        }
        return highest;
    }

    IAudioClient* client_ = nullptr;
    IAudioCaptureClient* capture_ = nullptr;
    WAVEFORMATEX* format_ = nullptr;
    // Kept between calls, for those that find no new packet.
    float peak_ = 0;
};

// Wine's endpoint, but for the peak meter.
class Endpoint : public Counted<IMMDevice> {
public:
    // Takes over the caller's reference to real, but adds one of its own to the enumerator, which
    // the caller goes on using.
    Endpoint(IMMDevice* real, IMMDeviceEnumerator* enumerator) : real_(real), enumerator_(enumerator)
    {
        enumerator_->AddRef();
    }
    ~Endpoint() override
    {
        real_->Release();
        enumerator_->Release();
    }

    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD context, PROPVARIANT* parameters, void** out) override
    {
        // Everything but the meter, such as the audio client used for playing, comes straight from
        // the real endpoint.
        if (!IsEqualIID(iid, audio::kIidAudioMeterInformation))
            return real_->Activate(iid, context, parameters, out);
        HRESULT hr = MakeMeter(out);
        Note("meter " + HexResult(hr));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD access, IPropertyStore** store) override
    {
        return real_->OpenPropertyStore(access, store);
    }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override { return real_->GetId(id); }
    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override { return real_->GetState(state); }

protected:
    const IID& Iid() const override { return audio::kIidDevice; }

private:
    // No matching monitor gives E_NOINTERFACE; a monitor whose capture will not start gives
    // AUDCLNT_E_DEVICE_INVALIDATED. On success the meter's first reference passes to the caller.
    HRESULT MakeMeter(void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // enumerator_ is the real one, so the monitor comes unwrapped and its activation does not
        // pass through this class.
        IMMDevice* monitor = FindMonitor(enumerator_, FriendlyName(real_));
        if (!monitor)
            return E_NOINTERFACE;
        Meter* meter = new Meter;
        const bool started = meter->Start(monitor);
        // The meter holds only the audio client and its capture service, so the device can go
        // whether or not it started.
        monitor->Release();
        if (!started) {
            meter->Release();
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        *out = static_cast<audio::IAudioMeterInformation*>(meter);
        return S_OK;
    }

    IMMDevice* real_;
    IMMDeviceEnumerator* enumerator_;
};

class Enumerator : public Counted<IMMDeviceEnumerator> {
public:
    explicit Enumerator(IMMDeviceEnumerator* real) : real_(real) {}
    ~Enumerator() override
    {
        // Endpoints hold the real enumerator and not this object, so "closed" can be written while
        // an endpoint or its meter is still in use.
        real_->Release();
        Note("closed");
    }

    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD mask, IMMDeviceCollection** out) override
    {
        return real_->EnumAudioEndpoints(flow, mask, out);
    }
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** out) override
    {
        if (!out)
            return E_POINTER;
        IMMDevice* real = nullptr;
        HRESULT hr = real_->GetDefaultAudioEndpoint(flow, role, &real);
        // Noted before the check, so that a failed lookup shows in the journal too.
        Note("endpoint " + HexResult(hr));
        if (FAILED(hr)) {
            *out = nullptr;
            return hr;
        }
        *out = new Endpoint(real, real_);
        return S_OK;
    }
    // Passed through unwrapped, as are the devices of EnumAudioEndpoints: only an endpoint from
    // GetDefaultAudioEndpoint has the replaced meter.
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR id, IMMDevice** out) override { return real_->GetDevice(id, out); }
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient* client) override
    {
        return real_->RegisterEndpointNotificationCallback(client);
    }
    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override
    {
        return real_->UnregisterEndpointNotificationCallback(client);
    }

protected:
    const IID& Iid() const override { return audio::kIidDeviceEnumerator; }

private:
    IMMDeviceEnumerator* real_;
};

class Factory : public Counted<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Written before the real enumerator is created, so an attempt that fails still leaves its
        // line.
        Note("open");
        IMMDeviceEnumerator* real = nullptr;
        HRESULT hr = CoCreateInstance(audio::kClsidDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, audio::kIidDeviceEnumerator,
                                      reinterpret_cast<void**>(&real));
        if (FAILED(hr))
            return hr;
        Enumerator* enumerator = new Enumerator(real);
        // QueryInterface adds the caller's reference and the Release below drops the one from new.
        // With an unsupported iid that was the last, so the enumerator goes at once and "closed"
        // is noted.
        hr = enumerator->QueryInterface(iid, out);
        enumerator->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

protected:
    const IID& Iid() const override { return IID_IClassFactory; }
};

} // namespace

// COM's entry point into the DLL, serving the device enumerator's class alone. From here the path
// runs through Factory to Enumerator, Endpoint and Meter, each made by the one before. The
// factory's references are handled as in CreateInstance.
extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, audio::kClsidDeviceEnumerator))
        return CLASS_E_CLASSNOTAVAILABLE;
    Factory* factory = new Factory;
    HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}
