// A critical section with Lock/Unlock, and a scope guard for it.
#pragma once
#include "framework/WinHeaders.h"

// Wraps a Win32 critical section whose lifetime follows the object, with a guard that leaves it on
// every scope exit; the owning thread may enter again but must leave equally often.
class CCriticalSection {
public:
    explicit CCriticalSection(DWORD spinCount = 0) { InitializeCriticalSectionAndSpinCount(&m_cs, spinCount); }
    ~CCriticalSection() { DeleteCriticalSection(&m_cs); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    void Lock() { EnterCriticalSection(&m_cs); }
    void Unlock() { LeaveCriticalSection(&m_cs); }
    CRITICAL_SECTION m_cs;
};

class CScopedLock {
public:
    explicit CScopedLock(CCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CScopedLock() { m_cs.Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;
private:
    // Held by reference, so the section must outlive the guard.
    CCriticalSection& m_cs;
};
