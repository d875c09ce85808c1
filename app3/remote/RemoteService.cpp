/*
 * Answers discovery over UDP, runs encrypted sessions over TCP and sends broadcasts from a thread
 * fed through its message queue. An accepted socket becomes a RemoteSession in g_RemoteSessions,
 * and its thread goes through KeyExchange, CommandLoop and EndSession. Replies and broadcasts meet
 * in SendToSession, where the send lock keeps each encrypted stream in order. Reference counts
 * under g_RemoteSessionLock let another thread use a session while its own thread is ending it.
 * StartRemoteService stores the configuration in g_Service before it starts any thread, and
 * StopRemoteService closes the sockets to unblock the threads before it resets that state.
 */
#include "app3/remote/RemoteService.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app3/remote/RemoteCommands.h"
#include "app3/remote/RemoteKey.h"
#include "app3/remote/RemoteSockets.h"
#include "app3/remote/SessionCipher.h"

// New sessions go to the back, so the first one without a key is the one that has waited longest.
std::list<RemoteSession*> g_RemoteSessions;
CRITICAL_SECTION g_RemoteSessionLock;
// Zero means there is no queue to post to, and PostRemoteBroadcast then drops the message.
std::atomic<DWORD> g_BroadcastThreadId{0};

namespace {
// Makes the list lock ready during static initialization. A stop does not delete it, so a later
// start uses the same lock.
struct SessionLockInit {
    SessionLockInit() { InitializeCriticalSectionAndSpinCount(&g_RemoteSessionLock, 1024); }
} g_SessionLockInit;

constexpr DWORD kThreadStack = 256 * 1024;
// Limits each wait by itself, not the whole stop: discovery, server, sessions and broadcast are
// waited for in turn, so a stop can take about 4 x 10000 ms.
constexpr DWORD kStopWaitMs = 10000;
constexpr int kSessionSendBuffer = 64 * 1024;  // 256 messages

struct Service {
    bool started = false;
    bool winsock = false;
    RemoteServiceConfig config;
    SOCKET udp = INVALID_SOCKET;
    SOCKET listener = INVALID_SOCKET;
    uint16_t udpPort = 0;
    uint16_t tcpPort = 0;
    HANDLE discoveryThread = nullptr;
    HANDLE serverThread = nullptr;
    HANDLE broadcastThread = nullptr;
    // Changed while other threads run, like sessionThreads, so both go through Interlocked calls.
    volatile LONG stopping = 0;
    // Counts a session thread from just before its creation until its EndSession has returned.
    volatile LONG sessionThreads = 0;
};
Service g_Service;

class ListLock {
public:
    ListLock() { EnterCriticalSection(&g_RemoteSessionLock); }
    ~ListLock() { LeaveCriticalSection(&g_RemoteSessionLock); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
};

bool Stopping()
{
    // Swaps 0 for 0, so the value stays as it is and the call is simply an atomic read.
    return InterlockedCompareExchange(&g_Service.stopping, 0, 0) != 0;
}

// Errors after which a socket of ours no longer exists (closed by the stop).
bool SocketGone(int err)
{
    // recvfrom and accept leave their loops on these errors; after any other error the loops try
    // again.
    return err == WSAENOTSOCK || err == WSAEINVAL || err == WSA_OPERATION_ABORTED || err == WSAEINTR;
}

// Runs in the thread that dropped the last reference, so nobody else can hold s and no lock is
// needed. EVP_CIPHER_CTX_free accepts null, which covers sessions that ended before KeyExchange
// made the contexts. OPENSSL_cleanse is used because a plain memset before a delete may be
// optimized away.
void DestroySession(RemoteSession* s)
{
    closesocket(s->socket);
    EVP_CIPHER_CTX_free(s->encryptContext);
    EVP_CIPHER_CTX_free(s->decryptContext);
    OPENSSL_cleanse(s->sessionKey, sizeof s->sessionKey);
    DeleteCriticalSection(&s->sendLock);
    delete s;
}

// The count falls under the list lock, but the destruction runs after it is released, so closing a
// socket does not hold up the list. With a broadcast in progress the count is 2: EndSession takes
// it to 1, and the broadcast thread's release takes it to 0 and frees the session. The caller must
// not touch s afterwards.
void ReleaseSession(RemoteSession* s)
{
    bool last;
    {
        ListLock lock;
        last = --s->references == 0;
    }
    if (last) DestroySession(s);
}

// References, taken under the list lock, to the listed sessions that pass
// pick; each goes back through ReleaseSession.
template <class Pick>
std::vector<RemoteSession*> TakeSessions(Pick pick)
{
    std::vector<RemoteSession*> taken;
    ListLock lock;
    for (RemoteSession* s : g_RemoteSessions) {
        if (!pick(*s)) continue;
        // A listed session still has its own thread's reference, because EndSession unlinks before
        // it releases. The count is therefore at least 1 here and cannot come back from 0.
        s->references++;
        taken.push_back(s);
    }
    return taken;
}

// Ends the connection of a session held by reference; its own thread then
// fails on the socket and ends the session.
void BreakSession(RemoteSession* s)
{
    {
        ListLock lock;
        // Marked before the shutdown, so the session already stops counting as keyed and gets no
        // further broadcasts.
        s->broken = true;
    }
    // Not closesocket: the session thread may be inside a call on this handle, and a closed
    // handle's value can be given to a new socket.
    shutdown(s->socket, SD_BOTH);
}

// Unlinks the session; the socket is closed and the node freed when the last
// reference goes.
void EndSession(RemoteSession* s)
{
    {
        ListLock lock;
        // Unlinked before the reference goes, so no other thread can find a session that is about
        // to be freed.
        g_RemoteSessions.remove(s);
    }
    shutdown(s->socket, SD_SEND);
    ReleaseSession(s);
}

// The caller must hold the list lock. A broken session gives up its place at once, before its
// thread has ended: one keyed, one keyed and broken, and one pending session count as 1.
int CountKeyed()
{
    int n = 0;
    for (const RemoteSession* s : g_RemoteSessions) n += s->keyed && !s->broken;
    return n;
}

// Enciphers and sends one message under the session's send lock; false when
// it did not all go, and for every later message: the stream is out of step.
// The time limit counts from the call, so waiting for the lock behind a send
// to a peer that stopped reading takes no extra time.
bool SendToSession(RemoteSession* s, const RemoteMessage& plain)
{
    const unsigned long long deadline = GetTickCount64() + g_Service.config.limits.sendMs;
    uint8_t cipher[kRemoteMessageSize];
    // Held over both encryption and sending. The session thread and the broadcast thread share the
    // encrypt context, and one message's bytes must not land inside another's.
    EnterCriticalSection(&s->sendLock);
    // The && chain stops at an earlier failure, so neither context nor socket is used again. If
    // 100 of 256 bytes had gone, the peer would take the next message's first 156 bytes for the
    // missing rest.
    bool ok = !s->sendFailed &&
              SymmetricEncrypt(s->sessionKey, plain.bytes, s->encryptContext, cipher) ==
                  static_cast<int>(kRemoteMessageSize) &&
              SendAll(s->socket, cipher, sizeof cipher, deadline) == static_cast<int>(sizeof cipher);
    if (!ok) s->sendFailed = true;
    LeaveCriticalSection(&s->sendLock);
    return ok;
}

int RunHandler(RemoteDispatcher* dispatcher, RemoteHandler handler, const RemoteMessage& request,
               RemoteMessage& reply)
{
    // Callers reuse one reply object, so without this, bytes that a handler leaves unset would
    // carry data from the previous reply.
    reply.Clear();
    return handler ? dispatcher->Run(handler, request, reply) : 0;
}

// Hello, key exchange and cipher contexts. Any failure, whatever its cause,
// ends the session the same way.
bool KeyExchange(RemoteSession* s)
{
    // One deadline covers both the hello and the answer, and it runs from acceptance, not from the
    // thread's start. Accepted at 50000 with a limit of 10000, the session has until 60000 even if
    // its thread first ran at 52000.
    const unsigned long long deadline = s->acceptedAt + g_Service.config.limits.keyExchangeMs;
    ServerHello hello = {};
    hello.magic = RemoteMagic;
    hello.id = kServerHelloId;
    memcpy(hello.mac, s->localInterface.mac, sizeof hello.mac);
    const std::string& pem = RemotePublicKeyText();
    // The strict comparison leaves at least one zero byte after the text, since hello starts
    // zeroed. A text that does not fit is left out whole, not cut.
    if (pem.size() < sizeof hello.publicKey) memcpy(hello.publicKey, pem.data(), pem.size());
    if (SendAll(s->socket, &hello, sizeof hello, deadline) != static_cast<int>(sizeof hello)) return false;

    uint8_t cipher[kKeyExchangeSize];
    // ReceivePacket writes kRemoteMessageSize bytes and is not told the buffer's size, so
    // kKeyExchangeSize has to equal that constant.
    if (ReceivePacket(s->socket, cipher, deadline) != static_cast<int>(kKeyExchangeSize)) return false;
    uint8_t plain[kKeyExchangeSize];
    int n = DecryptKeyExchange(cipher, sizeof cipher, plain, sizeof plain);
    KeyExchangeMessage message = {};
    // The cast keeps the comparison signed; against an unsigned size, a negative n would count as
    // a huge length and pass.
    bool ok = n >= static_cast<int>(sizeof message);
    if (ok) {
        memcpy(&message, plain, sizeof message);
        ok = message.magic == RemoteMagic && message.id == kKeyExchangeId;
        if (ok) memcpy(s->sessionKey, message.key, sizeof s->sessionKey);
    }
    // Both stack copies of the key are wiped before the result is looked at, so the failure path
    // wipes them too.
    OPENSSL_cleanse(plain, sizeof plain);
    OPENSSL_cleanse(&message, sizeof message);
    if (!ok) return false;

    s->encryptContext = EVP_CIPHER_CTX_new();
    s->decryptContext = EVP_CIPHER_CTX_new();
    // If just one context was made, DestroySession frees it with the session.
    if (!s->encryptContext || !s->decryptContext) {
        PrintCryptoError();
        return false;
    }
    ListLock lock;
    // The count and the setting of keyed share one hold of the lock, so two sessions cannot both
    // take the last place: with 15 of 16 keyed, the first makes it 16 and the second is refused.
    // The test of broken stops a session that AdmitConnection has just displaced from becoming
    // keyed.
    if (s->broken || CountKeyed() >= g_Service.config.limits.maxSessions) return false;
    s->keyed = true;
    return true;
}

// Handles one request at a time: the next is not read until the handler has returned and any reply
// has been sent. A failed receive or send ends the loop, while a message that does not decrypt or
// has the wrong magic is skipped without an answer.
void CommandLoop(RemoteSession* s)
{
    const RemoteServiceConfig& config = g_Service.config;
    uint8_t cipher[kRemoteMessageSize];
    RemoteMessage request;
    RemoteMessage reply;
    for (;;) {
        // A new deadline for each whole message; bytes that trickle in do not extend it.
        if (ReceivePacket(s->socket, cipher, GetTickCount64() + config.limits.idleMs) !=
            static_cast<int>(sizeof cipher))
            return;
        if (SymmetricDecrypt(s->sessionKey, cipher, s->decryptContext, request.bytes) !=
            static_cast<int>(kRemoteMessageSize))
            continue;
        if (request.Magic() != RemoteMagic) continue;
        // Never null: an unknown id gets the end row, whose handler returns 0, so the request goes
        // unanswered and the session stays open.
        const RemoteCommandEntry* row = FindRemoteCommand(config.commands, request.Command());
        const int answer = RunHandler(s->owner, row->handler, request, reply);
        if (!answer) continue;
        bool sent = SendToSession(s, reply);
        // Comes before the test of sent, because the handler has already run and the other
        // sessions must hear of the change even if this peer missed its reply.
        if (row->broadcastId != 0 && answer != kReplyWithoutBroadcast)
            PostRemoteBroadcast(row->broadcastId, request.GpuIndex());
        if (!sent) return;
    }
}

HANDLE StartThread(LPTHREAD_START_ROUTINE fn, void* param, DWORD* id = nullptr)
{
    // With this flag the size is the address space reserved; without it, it would be the memory
    // committed at the start.
    return CreateThread(nullptr, kThreadStack, fn, param, STACK_SIZE_PARAM_IS_A_RESERVATION, id);
}

bool IsLoopback(uint32_t address)
{
    // After ntohl the first octet is the top byte: 0x7F000001 >> 24 is 0x7F, which is 127, so the
    // whole loopback block matches.
    return (ntohl(address) >> 24) == 127;
}

void SetSessionSocketOptions(SOCKET s)
{
    EnableKeepAlive(s);
    BOOL on = TRUE;
    // Turns off Nagle's algorithm, which could hold back a short message until earlier data is
    // acknowledged. A failure is logged and the connection goes on.
    if (setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on) == SOCKET_ERROR)
        fprintf(stderr, "setsockopt(TCP_NODELAY) failed with error: %d\n", WSAGetLastError());
    // A fixed send buffer: left to itself the host grows it to megabytes, and
    // a peer that stops reading would take thousands of messages before a
    // send blocked and its time limit began to count.
    int buffer = kSessionSendBuffer;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
}

// Accepted connections take these over (each also gets the session options
// itself); the idle limit is enforced by each receive's deadline.
void SetListenerOptions(SOCKET listener)
{
    SetSessionSocketOptions(listener);
    DWORD timeout = 30000;
    if (setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout) ==
        SOCKET_ERROR)
        fprintf(stderr, "setsockopt(SO_RCVTIMEO) failed with error: %d\n", WSAGetLastError());
}

// Takes a new connection into the list and starts its thread, or closes it:
// a peer off our subnets, or all session places taken. When too many
// connections wait for their key exchange, the oldest of them gives way.
void AdmitConnection(SOCKET c, const sockaddr_in& peer)
{
    const RemoteLimits& limits = g_Service.config.limits;
    NetInterfaceEntry unused;
    if (peer.sin_family != AF_INET ||
        (FindInterfaceForPeer(peer.sin_addr.s_addr, &unused) != 0 && !IsLoopback(peer.sin_addr.s_addr))) {
        closesocket(c);
        return;
    }
    bool full = false;
    RemoteSession* victim = nullptr;
    {
        ListLock lock;
        full = CountKeyed() >= limits.maxSessions;
        int pending = 0;
        // The first session neither keyed nor broken is the candidate, but it goes only if the
        // limit is reached. With maxPending 16, a 16th waiting session costs the oldest its place
        // and the newcomer brings the count back to 16; with 15 waiting nobody goes. When the
        // keyed places are full the newcomer is closed instead, so nobody is displaced for it.
        for (RemoteSession* s : g_RemoteSessions) {
            if (s->keyed || s->broken) continue;
            if (!victim) victim = s;
            pending++;
        }
        if (full || pending < limits.maxPending) victim = nullptr;
        if (victim) {
            // The reference keeps the victim's socket valid for the shutdown below, after the lock
            // is released. Setting broken in the same hold keeps the next admission from choosing
            // it again.
            victim->references++;
            victim->broken = true;
        }
    }
    if (full) {
        closesocket(c);
        return;
    }
    if (victim) {
        shutdown(victim->socket, SD_BOTH);
        ReleaseSession(victim);
    }

    u_long nonBlocking = 1;
    // SendAll depends on this: a blocking send would wait inside the call, where its deadline is
    // not checked.
    ioctlsocket(c, FIONBIO, &nonBlocking);
    SetSessionSocketOptions(c);
    auto* s = new RemoteSession;
    s->owner = g_Service.config.dispatcher;
    s->socket = c;
    s->peerAddress = peer;
    s->acceptedAt = GetTickCount64();
    InitializeCriticalSectionAndSpinCount(&s->sendLock, 1024);
    {
        ListLock lock;
        // Other threads can reach the session from here on, so its fields and send lock are set up
        // first. The initial reference of 1 belongs to the session thread, and EndSession gives it
        // up.
        g_RemoteSessions.push_back(s);
    }
    // Counted before the thread exists; if the thread counted itself, a stop could read 0 while
    // one was about to run.
    InterlockedIncrement(&g_Service.sessionThreads);
    HANDLE thread = StartThread(RemoteSessionThread, s);
    if (thread) {
        CloseHandle(thread);
    } else {
        // No thread will end this session, so the same two steps that finish RemoteSessionThread
        // are done here.
        EndSession(s);
        InterlockedDecrement(&g_Service.sessionThreads);
    }
}

void WaitAndClose(HANDLE& thread)
{
    if (!thread) return;
    WaitForSingleObject(thread, kStopWaitMs);
    CloseHandle(thread);
    thread = nullptr;
}
}  // namespace

// Id 0 also gives the end row. Nothing else stops the walk, so a table without that row would be
// read past its end.
const RemoteCommandEntry* FindRemoteCommand(const RemoteCommandEntry* table, uint32_t id)
{
    while (table->id != 0 && table->id != id) table++;
    return table;
}

const BroadcastEntry* FindBroadcast(const BroadcastEntry* table, uint32_t id)
{
    while (table->id != 0 && table->id != id) table++;
    return table;
}

DWORD WINAPI DiscoveryThread(void*)
{
    const SOCKET s = g_Service.udp;
    const DiscoveryRequest expected = MakeDiscoveryRequest();
    // The fixed fields are filled once; the address and MAC are set again for each request.
    DiscoveryReply reply = {};
    reply.magic = RemoteMagic;
    reply.id = kDiscoveryReplyId;
    reply.port = kDiscoveryPort;
    memcpy(reply.hostName, g_LocalHostName, sizeof reply.hostName);

    char datagram[256];
    for (;;) {
        sockaddr_in from = {};
        int fromLength = sizeof from;
        int n = recvfrom(s, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n == SOCKET_ERROR) {
            int err = WSAGetLastError();
            if (Stopping() || SocketGone(err)) break;
            // An oversized or refused datagram concerns only that datagram.
            if (err != WSAEMSGSIZE && err != WSAECONNRESET) Sleep(10);
            continue;
        }
        // Compares the leading bytes only, so a longer datagram that begins with the request is
        // answered too, up to the 256 bytes of the buffer.
        if (n < static_cast<int>(sizeof expected) || memcmp(datagram, &expected, sizeof expected) != 0) continue;
        if (fromLength < static_cast<int>(sizeof from) || from.sin_family != AF_INET) continue;
        NetInterfaceEntry local;
        if (FindInterfaceForPeer(from.sin_addr.s_addr, &local) != 0) continue;
        // Gives the address of the interface that matches the requester, so a host on several
        // networks names one that this requester can reach.
        reply.address = local.address;
        memcpy(reply.mac, local.mac, sizeof reply.mac);
        sendto(s, reinterpret_cast<const char*>(&reply), sizeof reply, 0, reinterpret_cast<sockaddr*>(&from),
               sizeof from);
    }
    // During a stop the socket is already closed, and a second close could hit a new socket with
    // the same handle value.
    if (!Stopping()) closesocket(s);
    return 0;
}

DWORD WINAPI RemoteServerThread(void*)
{
    const SOCKET listener = g_Service.listener;
    for (;;) {
        sockaddr_in peer = {};
        int length = sizeof peer;
        SOCKET c = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
        if (c == INVALID_SOCKET) {
            if (Stopping() || SocketGone(WSAGetLastError())) break;
            Sleep(10);  // a reset connection or no resources: try the next one
            continue;
        }
        AdmitConnection(c, peer);
    }
    if (!Stopping()) closesocket(listener);
    return 0;
}

DWORD WINAPI RemoteSessionThread(void* param)
{
    auto* s = static_cast<RemoteSession*>(param);
    sockaddr_in peer = {};
    int length = sizeof peer;
    // If this fails, the address that accept gave stays in place.
    if (getpeername(s->socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0) s->peerAddress = peer;
    inet_ntop(AF_INET, &s->peerAddress.sin_addr, s->peerAddressText, sizeof s->peerAddressText);
    // Not an error: loopback peers are admitted without a matching interface, and their hello then
    // carries a zero MAC.
    if (FindInterfaceForPeer(s->peerAddress.sin_addr.s_addr, &s->localInterface) != 0)
        memset(&s->localInterface, 0, sizeof s->localInterface);
    if (KeyExchange(s)) CommandLoop(s);
    // s may be freed by this call. The count falls only afterwards, so a stop that reads 0 knows
    // that the session's clean-up here is over.
    EndSession(s);
    InterlockedDecrement(&g_Service.sessionThreads);
    return 0;
}

DWORD WINAPI BroadcastThread(void* param)
{
    MSG msg;
    // A thread has no message queue until it first makes such a call. PM_NOREMOVE creates the
    // queue without taking anything from it, and the event then tells the starter that posts will
    // arrive.
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    SetEvent(static_cast<HANDLE>(param));

    RemoteMessage request;
    RemoteMessage reply;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) continue;  // WM_QUIT is not ours to obey
        // The stop signal. PostRemoteBroadcast refuses id 0, so a broadcast cannot end the thread
        // by accident.
        if (msg.message == 0) break;
        request.Clear();
        request.Put(8, static_cast<uint32_t>(msg.wParam));
        const BroadcastEntry* row = FindBroadcast(g_Service.config.broadcasts, msg.message);
        // The handler runs once per broadcast; the same plain reply is then encrypted separately
        // for each session.
        if (!RunHandler(g_Service.config.dispatcher, row->handler, request, reply)) continue;
        // No I/O under the list lock: send to referenced sessions outside it.
        for (RemoteSession* s : TakeSessions([](const RemoteSession& x) { return x.keyed && !x.broken; })) {
            if (!SendToSession(s, reply)) BreakSession(s);
            ReleaseSession(s);
        }
    }
    return 0;
}

void PostRemoteBroadcast(uint32_t messageId, uint32_t gpuIndex)
{
    // Read once, so the test and the post use the same id even if a stop clears the variable in
    // between.
    const DWORD thread = g_BroadcastThreadId;
    if (messageId == 0 || thread == 0) return;
    bool connected;
    {
        ListLock lock;
        // Sessions still without a key count here too; the broadcast thread picks out the keyed
        // ones when it sends.
        connected = !g_RemoteSessions.empty();
    }
    if (connected) PostThreadMessageW(thread, messageId, gpuIndex, 0);
}

int StartRemoteService(RemoteDispatcher& dispatcher)
{
    RemoteServiceConfig config;
    config.dispatcher = &dispatcher;
    return StartRemoteService(config);
}

int StartRemoteService(const RemoteServiceConfig& config)
{
    // Returns before anything is changed, so a second start leaves the running service alone.
    if (g_Service.started || !config.dispatcher) return -1;
    g_Service = Service();
    g_Service.started = true;
    g_Service.config = config;
    // The defaults go into the service's own copy, so the threads can use both table pointers
    // without a null test.
    if (!g_Service.config.commands) g_Service.config.commands = RemoteCommandTable();
    if (!g_Service.config.broadcasts) g_Service.config.broadcasts = RemoteBroadcastTable();

    // Holds the first failure while later steps still run: with no key and no UDP socket the
    // result is 1, not 4, and the TCP side is still tried.
    int result = 0;
    if (open_private_key(config.keyFolder) != 0) result = 1;
    bool network = false;
    if (StartWinsock() != 0) {
        if (!result) result = 2;
    } else {
        g_Service.winsock = true;
        network = BuildInterfaceTable() == 0;
        if (!network && !result) result = 3;
    }
    if (network) {
        g_Service.udp = CreateUdpSocket(config.discoveryPort);
        if (g_Service.udp == INVALID_SOCKET) {
            fprintf(stderr, "Failed to setup UDP socket.\n");
            if (!result) result = 4;
        } else {
            g_Service.udpPort = BoundPort(g_Service.udp);
            g_Service.discoveryThread = StartThread(DiscoveryThread, nullptr);
        }
        g_Service.listener = CreateTcpListenSocket(config.sessionPort);
        if (g_Service.listener == INVALID_SOCKET) {
            if (!result) result = 5;
        } else {
            g_Service.tcpPort = BoundPort(g_Service.listener);
            SetListenerOptions(g_Service.listener);
            g_Service.serverThread = StartThread(RemoteServerThread, nullptr);
        }
    }
    // The thread's queue exists before anyone may post to it.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD broadcastId = 0;
    g_Service.broadcastThread = StartThread(BroadcastThread, ready, &broadcastId);
    if (g_Service.broadcastThread) WaitForSingleObject(ready, kStopWaitMs);
    // Broadcasts asked for before this store are dropped, not kept for later.
    g_BroadcastThreadId = broadcastId;
    CloseHandle(ready);
    return result;
}

void StopRemoteService()
{
    if (!g_Service.started) return;
    // Set before the sockets are closed, since the threads woken by the close read it to decide
    // whether to leave and whether to close the socket themselves.
    InterlockedExchange(&g_Service.stopping, 1);
    if (g_Service.udp != INVALID_SOCKET) closesocket(g_Service.udp);
    if (g_Service.listener != INVALID_SOCKET) closesocket(g_Service.listener);
    WaitAndClose(g_Service.discoveryThread);
    // Comes before the sessions are taken: a server thread still running could add a session that
    // the loop below would miss.
    WaitAndClose(g_Service.serverThread);
    for (RemoteSession* s : TakeSessions([](const RemoteSession&) { return true; })) {
        BreakSession(s);
        ReleaseSession(s);
    }
    for (DWORD waited = 0; InterlockedCompareExchange(&g_Service.sessionThreads, 0, 0) > 0 && waited < kStopWaitMs;
         waited += 5)
        Sleep(5);
    if (g_Service.broadcastThread) {
        // The queue keeps its order, so broadcasts posted earlier are still handled before the
        // thread reads this and ends.
        PostThreadMessageW(g_BroadcastThreadId, 0, 0, 0);
        WaitAndClose(g_Service.broadcastThread);
    }
    g_BroadcastThreadId = 0;
    // KeyExchange needs the private key and the sockets need Winsock, so both are given up after
    // the wait for the sessions.
    close_private_key();
    if (g_Service.winsock) WSACleanup();
    // Clears started, so the service can be started again.
    g_Service = Service();
}

RemoteServicePorts RemoteBoundPorts()
{
    // These were read back from the sockets, so a configured port of 0 appears as the number the
    // system chose.
    return {g_Service.udpPort, g_Service.tcpPort};
}
