// The ground of our GDI+ wrapper: the start-up/shut-down session, the
// registry of live native objects, colours and the small geometry types.
// Wine ships only GDI+'s flat API, so everything here is built on
// Gdiplus::DllExports::Gdip... calls.
#pragma once
#include "framework/WinHeaders.h"
#include <gdiplus.h>
#include <cstddef>
#include <cstdint>

namespace gfx {

using Status = Gdiplus::Status;
using ColorMatrix = Gdiplus::ColorMatrix;
using BitmapData = Gdiplus::BitmapData;
using PixelFormat = Gdiplus::PixelFormat;
using ARGB = Gdiplus::ARGB;

// Brings GDI+ up and down. Each Startup hands out a token of its own (Wine
// gives the same native token every time); GDI+ stays up while any token
// is live. The last Shutdown first empties every live wrapper object, newest
// first, so that nothing we hold outlives GDI+.
class GdiplusSession {
public:
    // 0 when GDI+ refused to start; *status (when given) tells why.
    static ULONG_PTR Startup(Status* status = nullptr);
    // InvalidParameter for a token that was never handed out or is already
    // shut down; such a call changes nothing.
    static Status Shutdown(ULONG_PTR token);
    static bool IsRunning();
    // Wrapper objects currently holding a native handle.
    static std::size_t LiveObjectCount();
};

namespace detail {

// One native GDI+ handle, registered with the session while it is held.
// Move-only; the wrapper classes keep one of these and nothing else native.
class Tracked {
public:
    using Deleter = void (*)(void*);

    explicit Tracked(Deleter deleter) : deleter_(deleter) {}
    Tracked(Tracked&& other) noexcept;
    Tracked& operator=(Tracked&& other) noexcept;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { Reset(); }

    void* Get() const { return ptr_; }
    // Frees the handle (if any) and leaves this empty.
    void Reset();
    // Runs create(&ptr) with GDI+ held up, and keeps the result on success.
    // GdiplusNotInitialized (and no call) while GDI+ is down.
    template <class T, class F>
    Status Create(F&& create)
    {
        SessionLock lock;
        Reset();
        if (!GdiplusSession::IsRunning())
            return Gdiplus::GdiplusNotInitialized;
        T* p = nullptr;
        Status s = create(&p);
        if (s != Gdiplus::Ok)
            return s;
        if (!p)
            return Gdiplus::GenericError;
        Adopt(p);
        return Gdiplus::Ok;
    }
    // Status for a call on this object: Ok when it holds a handle.
    Status Usable() const;

    // Holds the registry's lock (recursive) for its lifetime.
    class SessionLock {
    public:
        SessionLock();
        ~SessionLock();
        SessionLock(const SessionLock&) = delete;
        SessionLock& operator=(const SessionLock&) = delete;
    };

private:
    friend class Registry;
    void Adopt(void* p);
    void TakeFrom(Tracked& other);

    void* ptr_ = nullptr;
    Deleter deleter_;
    std::uint64_t seq_ = 0;   // creation order, for the shut-down sweep
};

template <class T>
class Handle : public Tracked {
public:
    explicit Handle(Deleter deleter) : Tracked(deleter) {}
    T* Get() const { return static_cast<T*>(Tracked::Get()); }
    template <class F>
    Status Create(F&& create) { return Tracked::Create<T>(static_cast<F&&>(create)); }
};

// Status of a call needing a native argument that may be empty.
inline Status Needs(const void* native)
{
    return native ? Gdiplus::Ok : Gdiplus::InvalidParameter;
}

// Base of every wrapper: owns one handle, remembers the last call's status.
template <class T>
class Wrapper {
public:
    bool IsValid() const { return handle_.Get() != nullptr; }
    Status LastStatus() const { return status_; }
    T* Native() const { return handle_.Get(); }

protected:
    explicit Wrapper(Tracked::Deleter deleter) : handle_(deleter) {}
    Wrapper(Wrapper&&) = default;
    Wrapper& operator=(Wrapper&&) = default;
    ~Wrapper() = default;

    Status Set(Status s) const { return status_ = s; }
    // f(T*) on the held handle; WrongState/GdiplusNotInitialized when empty.
    // Holds the session lock so that no shut-down frees the handle mid-call.
    template <class F>
    Status Call(F&& f) const
    {
        Tracked::SessionLock lock;
        Status s = handle_.Usable();
        if (s == Gdiplus::Ok)
            s = f(handle_.Get());
        return Set(s);
    }
    // f(T*, arg) when this holds a handle and arg (another wrapper's native
    // handle) is not null; InvalidParameter for a null arg.
    template <class A, class F>
    Status CallWith(A* arg, F&& f) const
    {
        return Call([&](T* self) { return arg ? f(self, arg) : Gdiplus::InvalidParameter; });
    }
    // Replaces the handle with what create(T**) makes.
    template <class F>
    Status Create(F&& create) { return Set(handle_.Create(static_cast<F&&>(create))); }

    Handle<T> handle_;
    mutable Status status_ = Gdiplus::WrongState;
};

} // namespace detail

// ARGB colour, 0xAARRGGBB as GDI+ stores it.
class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(ARGB argb) : argb_(argb) {}
    static constexpr Color FromArgb(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return Color((ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b));
    }
    static constexpr Color FromRgb(BYTE r, BYTE g, BYTE b) { return FromArgb(255, r, g, b); }
    // COLORREF is 0x00BBGGRR.
    static constexpr Color FromCOLORREF(COLORREF c, BYTE a = 255)
    {
        return FromArgb(a, BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF));
    }

    constexpr ARGB Value() const { return argb_; }
    constexpr BYTE A() const { return BYTE(argb_ >> 24); }
    constexpr BYTE R() const { return BYTE(argb_ >> 16); }
    constexpr BYTE G() const { return BYTE(argb_ >> 8); }
    constexpr BYTE B() const { return BYTE(argb_); }
    constexpr COLORREF ToCOLORREF() const { return RGB(R(), G(), B()); }

    constexpr bool operator==(Color o) const { return argb_ == o.argb_; }
    constexpr bool operator!=(Color o) const { return argb_ != o.argb_; }

private:
    ARGB argb_ = 0xFF000000;   // opaque black
};

struct Point {
    int X = 0, Y = 0;
    constexpr Point() = default;
    constexpr Point(int x, int y) : X(x), Y(y) {}
};

struct PointF {
    float X = 0, Y = 0;
    constexpr PointF() = default;
    constexpr PointF(float x, float y) : X(x), Y(y) {}
};

struct Rect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    constexpr Rect() = default;
    constexpr Rect(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}
};

struct RectF {
    float X = 0, Y = 0, Width = 0, Height = 0;
    constexpr RectF() = default;
    constexpr RectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
};

} // namespace gfx
