// The remote-control service: UDP discovery, the TCP server with one session
// thread per connection, and the broadcast thread. Command handlers run on
// the main window's user-interface thread through a RemoteDispatcher.
#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <openssl/evp.h>

#include "app3/remote/NetInterfaces.h"
#include "app3/remote/RemoteProtocol.h"

// handler(request, reply, main window): fills reply (zeroed before the call)
// and returns non-zero when it is to be sent; kReplyWithoutBroadcast sends it
// without the row's broadcast (the request changed nothing to tell).
using RemoteHandler = int (*)(const RemoteMessage& request, RemoteMessage& reply, HWND mainWindow);
constexpr int kReplyWithoutBroadcast = 2;

// A command table ends with a row of id 0 whose handler returns 0.
struct RemoteCommandEntry {
    uint32_t id;
    RemoteHandler handler;
    uint32_t broadcastId;  // posted after the reply; 0 for none
};

// A broadcast table ends with a row of id 0.
struct BroadcastEntry {
    uint32_t id;
    RemoteHandler handler;
};

// The row with that id, else the end row.
const RemoteCommandEntry* FindRemoteCommand(const RemoteCommandEntry* table, uint32_t id);
const BroadcastEntry* FindBroadcast(const BroadcastEntry* table, uint32_t id);

// Hands a handler to the main window's user-interface thread and waits for
// it. Called from the session and broadcast threads, never with a lock held.
// The object must live as long as the service.
class RemoteDispatcher {
public:
    virtual ~RemoteDispatcher() = default;
    // Runs handler(request, reply, main window) on the user-interface thread
    // and returns its result; 0 when the window no longer exists.
    virtual int Run(RemoteHandler handler, const RemoteMessage& request, RemoteMessage& reply) = 0;
};

struct RemoteLimits {
    int maxSessions = 16;           // keyed sessions; a further connection is closed
    int maxPending = 16;            // connections still before their key; the oldest gives way
    unsigned keyExchangeMs = 10000; // from accept to a finished key exchange
    unsigned idleMs = 30000;        // for each 256-byte message of a keyed session
    unsigned sendMs = 5000;         // for each message sent
};

struct RemoteServiceConfig {
    RemoteDispatcher* dispatcher = nullptr;
    const RemoteCommandEntry* commands = nullptr;  // null: RemoteCommandTable()
    const BroadcastEntry* broadcasts = nullptr;    // null: RemoteBroadcastTable()
    std::u16string keyFolder;                      // empty: the program folder
    uint16_t discoveryPort = kDiscoveryPort;       // 0 (tests only): a free port
    uint16_t sessionPort = kSessionPort;
    RemoteLimits limits;
};

// One accepted connection. Owned by the session list; freed by whoever drops
// the last reference (its own thread, or the broadcast thread after a send).
struct RemoteSession {
    RemoteDispatcher* owner = nullptr;
    SOCKET socket = INVALID_SOCKET;
    sockaddr_in peerAddress = {};
    char peerAddressText[22] = {};
    NetInterfaceEntry localInterface = {};
    uint8_t sessionKey[kSessionKeySize] = {};
    EVP_CIPHER_CTX* encryptContext = nullptr;
    EVP_CIPHER_CTX* decryptContext = nullptr;
    CRITICAL_SECTION sendLock;  // the socket's sending and the encrypt context
    bool sendFailed = false;    // guarded by sendLock: the stream is out of step

    // Guarded by g_RemoteSessionLock.
    int references = 1;
    bool keyed = false;   // key exchange done: receives replies and broadcasts
    bool broken = false;  // a send failed or the session was told to go
    unsigned long long acceptedAt = 0;
};

extern std::list<RemoteSession*> g_RemoteSessions;
extern CRITICAL_SECTION g_RemoteSessionLock;
// Set by the service's starter thread, read by every thread that posts.
extern std::atomic<DWORD> g_BroadcastThreadId;

// The program's start-up (main window steps 33 to 35): open_private_key,
// StartWinsock, BuildInterfaceTable, then the discovery and server threads
// when both succeeded, and in every case the broadcast thread. Ports, limits
// and tables as the protocol fixes them. 0 when everything started, else the
// first failed step: 1 key, 2 Winsock, 3 interface table, 4 UDP socket,
// 5 TCP socket. The user is told nothing.
int StartRemoteService(RemoteDispatcher& dispatcher);
int StartRemoteService(const RemoteServiceConfig& config);

// Ends every thread and session of the service (tests; the program never
// stops it).
void StopRemoteService();

struct RemoteServicePorts {
    uint16_t discovery;
    uint16_t session;
};
// The ports bound by the running service (0 for a part that did not start).
RemoteServicePorts RemoteBoundPorts();

// Asks the broadcast thread to send broadcast messageId for a GPU to every
// keyed session; nothing when no session is connected.
void PostRemoteBroadcast(uint32_t messageId, uint32_t gpuIndex);

DWORD WINAPI DiscoveryThread(void* param);
DWORD WINAPI RemoteServerThread(void* param);
DWORD WINAPI RemoteSessionThread(void* param);
DWORD WINAPI BroadcastThread(void* param);
