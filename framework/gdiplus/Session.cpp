/*
 * Keeps a process-wide registry of the wrappers that currently hold a native GDI+ object, and
 * starts and stops GDI+ around them. A wrapper enters the registry through Adopt, or by taking
 * over another's object in a move, and leaves it through Reset. Startup hands out the registry's
 * own tokens, and giving back the last one empties the live wrappers while GDI+ still runs,
 * because native objects must not be deleted after it has stopped. One mutex guards the set, the
 * tokens and both counters.
 */
#include "framework/gdiplus/Core.h"
#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace gfx {
namespace detail {

// Never destroyed: wrappers with static storage may die after any other
// static object, and must still find the registry.
class Registry {
public:
    static Registry& Get()
    {
        static Registry* registry = new Registry;
        return *registry;
    }

    // Recursive because Shutdown holds it while ReleaseAll calls Reset, which locks it again on
    // the same thread.
    std::recursive_mutex mutex;
    std::unordered_set<Tracked*> live;
    std::uint64_t nextSeq = 1;
    std::map<ULONG_PTR, ULONG_PTR> tokens;   // ours -> native
    ULONG_PTR nextToken = 1;

    static void Insert(Tracked* t) { Get().live.insert(t); }
    static void Erase(Tracked* t) { Get().live.erase(t); }

    // Empties every live wrapper, the newest first: a graphics object goes
    // before the image it draws into, a font before its family.
    void ReleaseAll()
    {
        // Works on a copy, since each Reset erases its wrapper from live and would invalidate an
        // iterator into the set.
        std::vector<Tracked*> all(live.begin(), live.end());
        std::sort(all.begin(), all.end(),
                  [](const Tracked* a, const Tracked* b) { return a->seq_ > b->seq_; });
        for (Tracked* t : all)
            t->Reset();
    }
};

Tracked::SessionLock::SessionLock() { Registry::Get().mutex.lock(); }
Tracked::SessionLock::~SessionLock() { Registry::Get().mutex.unlock(); }

Tracked::Tracked(Tracked&& other) noexcept : deleter_(other.deleter_)
{
    TakeFrom(other);
}

Tracked& Tracked::operator=(Tracked&& other) noexcept
{
    if (this != &other) {
        // Must come before deleter_ is replaced: the old object has to be freed by the deleter it
        // was adopted with.
        Reset();
        deleter_ = other.deleter_;
        TakeFrom(other);
    }
    return *this;
}

void Tracked::TakeFrom(Tracked& other)
{
    SessionLock lock;
    if (!other.ptr_)
        return;
    Registry::Erase(&other);
    ptr_ = other.ptr_;
    // The number travels with the native object, so the release order follows the object's age and
    // not the wrapper's. Object 3 moved into a new wrapper is still released after object 4.
    seq_ = other.seq_;
    other.ptr_ = nullptr;
    Registry::Insert(this);
}

void Tracked::Adopt(void* p)
{
    SessionLock lock;
    ptr_ = p;
    seq_ = Registry::Get().nextSeq++;
    Registry::Insert(this);
}

void Tracked::Reset()
{
    SessionLock lock;
    if (!ptr_)
        return;
    Registry::Erase(this);
    void* p = ptr_;
    ptr_ = nullptr;
    deleter_(p);
}

Status Tracked::Usable() const
{
    if (ptr_)
        return Gdiplus::Ok;
    // An empty wrapper reports WrongState while a token is held and GdiplusNotInitialized when
    // none is.
    return GdiplusSession::IsRunning() ? Gdiplus::WrongState : Gdiplus::GdiplusNotInitialized;
}

} // namespace detail

using detail::Registry;

ULONG_PTR GdiplusSession::Startup(Status* status)
{
    Registry& r = Registry::Get();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    Gdiplus::GdiplusStartupInput input;   // version 1, defaults otherwise
    ULONG_PTR native = 0;
    Status s = Gdiplus::GdiplusStartup(&native, &input, nullptr);
    if (status)
        *status = s;
    if (s != Gdiplus::Ok)
        return 0;
    // Tokens count from 1, which leaves 0 free to mean that startup failed.
    ULONG_PTR token = r.nextToken++;
    r.tokens[token] = native;
    return token;
}

Status GdiplusSession::Shutdown(ULONG_PTR token)
{
    Registry& r = Registry::Get();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.tokens.find(token);
    if (it == r.tokens.end())
        return Gdiplus::InvalidParameter;
    ULONG_PTR native = it->second;
    // With tokens 1 and 2 held, Shutdown(1) leaves the wrappers alone and Shutdown(2) empties
    // them. The token is erased afterwards, so IsRunning still holds true during the release.
    if (r.tokens.size() == 1)
        r.ReleaseAll();
    r.tokens.erase(it);
    Gdiplus::GdiplusShutdown(native);
    return Gdiplus::Ok;
}

bool GdiplusSession::IsRunning()
{
    Registry& r = Registry::Get();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    return !r.tokens.empty();
}

std::size_t GdiplusSession::LiveObjectCount()
{
    Registry& r = Registry::Get();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    return r.live.size();
}

} // namespace gfx
