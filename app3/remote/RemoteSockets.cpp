/*
 * Creates the service's UDP and listening TCP sockets and moves data over session sockets against
 * absolute deadlines. ReceivePacket and SendAll loop over partial transfers, so a caller gets a
 * whole message or a failure. SendAll tries the send first and turns to WaitSocket when the socket
 * would block, while ReceivePacket waits on an event that belongs to its thread. A passed deadline
 * shows up in WSAGetLastError as WSAETIMEDOUT.
 */
#include "app3/remote/RemoteSockets.h"

#include <mstcpip.h>
#include <algorithm>
#include <cstdio>

#include "app3/remote/RemoteProtocol.h"

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif


SOCKET CreateUdpSocket(uint16_t port)
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        fprintf(stderr, "Could not create socket: %d\n", WSAGetLastError());
        return INVALID_SOCKET;
    }
    BOOL report = FALSE;
    DWORD bytes = 0;
    // Otherwise an ICMP answer to an earlier sendto could make a later recvfrom fail with
    // WSAECONNRESET. The result is ignored because DiscoveryThread copes with that error anyway.
    WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &bytes, nullptr, nullptr);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == SOCKET_ERROR) {
        fprintf(stderr, "Bind failed with error code: %d\n", WSAGetLastError());
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

SOCKET CreateTcpListenSocket(uint16_t port)
{
    char service[16];
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // With a null host name this gives the wildcard address, so the socket listens on every
    // interface.
    hints.ai_flags = AI_PASSIVE;
    addrinfo* result = nullptr;
    if (getaddrinfo(nullptr, service, &hints, &result) != 0 || !result) {
        fprintf(stderr, "getaddrinfo failed.\n");
        return INVALID_SOCKET;
    }
    SOCKET s = socket(result->ai_family, result->ai_socktype, result->ai_protocol);
    if (s == INVALID_SOCKET) {
        fprintf(stderr, "socket failed with error: %d\n", WSAGetLastError());
        freeaddrinfo(result);
        return INVALID_SOCKET;
    }
    int rc = bind(s, result->ai_addr, static_cast<int>(result->ai_addrlen));
    freeaddrinfo(result);
    if (rc == SOCKET_ERROR) {
        fprintf(stderr, "bind failed with error: %d\n", WSAGetLastError());
        closesocket(s);
        return INVALID_SOCKET;
    }
    if (listen(s, SOMAXCONN) == SOCKET_ERROR) {
        fprintf(stderr, "listen failed with error: %d\n", WSAGetLastError());
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

int EnableKeepAlive(SOCKET s)
{
    tcp_keepalive alive = {};
    alive.onoff = 1;
    alive.keepalivetime = 5000;
    alive.keepaliveinterval = 1000;
    DWORD bytes = 0;
    if (WSAIoctl(s, SIO_KEEPALIVE_VALS, &alive, sizeof alive, nullptr, 0, &bytes, nullptr, nullptr) ==
        SOCKET_ERROR) {
        fprintf(stderr, "WSAIotcl(SIO_KEEPALIVE_VALS) failed with error: %d\n", WSAGetLastError());
        return -1;
    }
    return 0;
}

namespace {
// The receiving thread's event for its overlapped receives, made once.
struct ReceiveEvent {
    // Manual reset: the event stays set after a wait, so ReceivePacket clears it before each
    // receive.
    HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~ReceiveEvent()
    {
        if (handle) CloseHandle(handle);
    }
};
}  // namespace

// An overlapped receive waited for on an event: under Wine a wait that way
// costs fewer server round trips than the non-blocking receive that fails,
// a select and the receive again, and the socket's sends stay non-blocking.
int ReceivePacket(SOCKET s, void* buffer, unsigned long long deadline)
{
    // One per thread is enough, since a call does not return while its receive is pending. It is
    // closed when the thread ends.
    thread_local ReceiveEvent event;
    if (!event.handle) return SOCKET_ERROR;
    char* p = static_cast<char*>(buffer);
    int got = 0;
    const int size = static_cast<int>(kRemoteMessageSize);
    while (got < size) {
        // Asks only for what is missing, so the next message is left alone: after 100 of 256
        // bytes, it requests 156 at p + 100.
        WSABUF part = {static_cast<ULONG>(size - got), p + got};
        WSAOVERLAPPED overlapped = {};
        overlapped.hEvent = event.handle;
        ResetEvent(event.handle);
        DWORD n = 0;
        DWORD flags = 0;
        if (WSARecv(s, &part, 1, &n, &flags, &overlapped, nullptr) != 0) {
            if (WSAGetLastError() != WSA_IO_PENDING) return SOCKET_ERROR;
            const unsigned long long now = GetTickCount64();
            // A passed deadline gives 0, which still accepts data that has already arrived. The
            // cap keeps a distant deadline from being cut down to 32 bits or turning into
            // INFINITE.
            const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(std::min<unsigned long long>(deadline - now, 0x7fffffff));
            bool late = WaitForSingleObject(event.handle, left) != WAIT_OBJECT_0;
            if (late) {
                // The receive writes into our frame: it must be over first.
                CancelIo(reinterpret_cast<HANDLE>(s));
                // Ends even without data, because a cancelled receive sets the event too.
                WaitForSingleObject(event.handle, INFINITE);
            }
            // The receive may have finished just before the cancel; it then succeeds here and its
            // bytes count, late or not.
            if (!WSAGetOverlappedResult(s, &overlapped, &n, FALSE, &flags)) {
                if (late) WSASetLastError(WSAETIMEDOUT);
                return SOCKET_ERROR;
            }
        }
        // The peer closed its side; a message that was only partly received is dropped.
        if (n == 0) return 0;
        got += static_cast<int>(n);
    }
    return got;
}

int SendAll(SOCKET s, const void* buffer, int length, unsigned long long deadline)
{
    const char* p = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        int r = send(s, p + sent, length - sent, 0);
        if (r > 0) {
            sent += r;
            continue;
        }
        if (r == 0) return 0;
        if (WSAGetLastError() != WSAEWOULDBLOCK) return SOCKET_ERROR;
        // The send buffer is full. The deadline is checked only here, so data that the socket
        // accepts at once goes out even after it has passed.
        if (!WaitSocket(s, true, deadline)) {
            WSASetLastError(WSAETIMEDOUT);
            return SOCKET_ERROR;
        }
    }
    return sent;
}

uint16_t BoundPort(SOCKET s)
{
    sockaddr_in addr = {};
    int len = sizeof addr;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == SOCKET_ERROR) return 0;
    return ntohs(addr.sin_port);
}

bool WaitSocket(SOCKET s, bool write, unsigned long long deadline)
{
    unsigned long long now = GetTickCount64();
    if (now >= deadline) return false;
    unsigned long long left = deadline - now;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv;
    tv.tv_sec = static_cast<LONG>(left / 1000);
    // The remainder goes from milliseconds to microseconds: 2345 ms left becomes 2 s and 345000
    // us.
    tv.tv_usec = static_cast<LONG>(left % 1000) * 1000;
    int r = write ? select(0, nullptr, &set, nullptr, &tv) : select(0, &set, nullptr, nullptr, &tv);
    // A timeout (0) and a select error (-1) both give false, and SendAll reports either as
    // WSAETIMEDOUT.
    return r > 0;
}
