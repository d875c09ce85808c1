// remotebench JOURNAL [SECONDS]
// Starts brenvalto3 from the installation folder against the simulated
// driver (journal into JOURNAL), opens remote-control sessions on loopback
// and measures the round trip of GetGpuCount (0x204, no driver call): one
// session alone, then eight busy at once (SECONDS each, default 10). Meanwhile
// the driver journal shows how often the main window's gauge timers ran.
// The same two phases run first against the floor of this platform: a
// second copy of this program (remotebench --echo) that deciphers each
// 256-byte message and sends it back enciphered, through Winsock under Wine;
// its one session also with the echo receiving as the service does
// (overlapped), and the faster of the two is the floor. Between the floor and the program, one session each against the service
// alone in a further copy (remotebench --service): its handler run on the
// session thread, then handed to an idle window's thread as the program does.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <openssl/pem.h>

#include "app3/remote/RemoteCommands.h"
#include "app3/remote/RemoteKey.h"
#include "app3/remote/RemoteService.h"
#include "app3/remote/RemoteSockets.h"
#include "app3/remote/SessionCipher.h"
#include "framework/UiThread.h"
#include "framework/Wnd.h"
#include "tests/phone/PhoneClient.h"
#include "tests/phone/TestDispatchers.h"
#include "tools/ProgramWindow.h"

namespace {

constexpr uint32_t kGetGpuCount = 0x204;
constexpr unsigned kReplyWaitMs = 2000;
constexpr int kBusySessions = 8;

double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

enum class Trip { Reply, NoReply, Broken };

// One request and its reply; the time in ms goes to ms. The session's socket
// is blocking here (see OpenSession): under Wine a wait in select costs about
// as much again as a blocking receive, and the phone's side is no Wine.
// GetGpuCount enciphered with key and sent.
bool SendRequest(SOCKET s, const uint8_t* key, EVP_CIPHER_CTX* ctx)
{
    RemoteMessage request;
    request.Clear();
    request.Put(0, RemoteMagic);
    request.Put(4, kGetGpuCount);
    uint8_t cipher[kRemoteMessageSize];
    SymmetricEncrypt(key, request.bytes, ctx, cipher);
    return send(s, reinterpret_cast<const char*>(cipher), sizeof cipher, 0) == sizeof cipher;
}

Trip RoundTrip(phone::PhoneClient& client, double& ms)
{
    thread_local EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const double start = NowMs();
    if (!SendRequest(client.Socket(), client.Key(), ctx))
        return Trip::Broken;
    uint8_t cipher[kRemoteMessageSize];
    RemoteMessage reply;
    do {
        for (int got = 0; got < static_cast<int>(sizeof cipher);) {
            int n = recv(client.Socket(), reinterpret_cast<char*>(cipher) + got, sizeof cipher - got, 0);
            if (n > 0) got += n;
            else return n < 0 && WSAGetLastError() == WSAETIMEDOUT ? Trip::NoReply : Trip::Broken;
        }
        SymmetricDecrypt(client.Key(), cipher, ctx, reply.bytes);
    } while (reply.Command() != kGetGpuCount + 1);  // a broadcast is skipped
    ms = NowMs() - start;
    return Trip::Reply;
}

// ---- the floor: an echo of the enciphered message

constexpr u_short kEchoPort = 8199;
constexpr u_short kOverlappedEchoPort = 8196;
u_short g_EchoPort = kEchoPort;
constexpr uint8_t kEchoKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

bool ReceiveMessage(SOCKET s, uint8_t* bytes)
{
    const int size = int(kRemoteMessageSize);
    for (int got = 0; got < size;) {
        int n = recv(s, reinterpret_cast<char*>(bytes) + got, size - got, 0);
        if (n <= 0) return false;
        got += n;
    }
    return true;
}

// Receives as the service does: an overlapped receive waited for on an event.
bool g_OverlappedEcho = false;

// One connection of the echo: each message deciphered, its reply id set,
// enciphered again and sent back, as the service does without its handler.
DWORD WINAPI EchoConnection(void* param)
{
    const SOCKET s = static_cast<SOCKET>(reinterpret_cast<uintptr_t>(param));
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    uint8_t cipher[kRemoteMessageSize];
    RemoteMessage m;
    auto receive = [&] {
        return g_OverlappedEcho ? ReceivePacket(s, cipher, GetTickCount64() + 60000) == int(sizeof cipher)
                                : ReceiveMessage(s, cipher);
    };
    while (receive()) {
        SymmetricDecrypt(kEchoKey, cipher, ctx, m.bytes);
        m.Put(4, m.Command() + 1);
        SymmetricEncrypt(kEchoKey, m.bytes, ctx, cipher);
        if (send(s, reinterpret_cast<const char*>(cipher), sizeof cipher, 0) != sizeof cipher) break;
    }
    EVP_CIPHER_CTX_free(ctx);
    closesocket(s);
    return 0;
}

int RunEcho()
{
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 1;
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(g_EchoPort);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(listener, 16) != 0)
        return 1;
    for (;;) {
        SOCKET c = accept(listener, nullptr, nullptr);
        if (c == INVALID_SOCKET) continue;
        HANDLE h = CreateThread(nullptr, 0, EchoConnection, reinterpret_cast<void*>(uintptr_t(c)), 0, nullptr);
        if (h) CloseHandle(h);
        else closesocket(c);
    }
}

// ---- the service alone: the program's session road without its window

// A port for each, so that the first one's closed connections do not keep
// the second from listening.
constexpr u_short kDirectPort = 8198;
constexpr u_short kHopPort = 8197;

int StageGetGpuCount(const RemoteMessage&, RemoteMessage& reply, HWND)
{
    reply.Put(0, RemoteMagic);
    reply.Put(4, kGetGpuCount + 1);
    reply.Put(12, 1);
    return 1;
}

// As the program's main window dispatcher, without its pauses and sequences.
class HopDispatcher : public RemoteDispatcher {
public:
    explicit HopDispatcher(HWND window) : window_(window) {}
    int Run(RemoteHandler handler, const RemoteMessage& request, RemoteMessage& reply) override
    {
        LRESULT result = 0;
        if (!RunOnUiThread(window_, [&] { return LRESULT(handler(request, reply, window_)); }, &result)) return 0;
        return static_cast<int>(result);
    }

private:
    HWND window_;
};

// The service with the installation's key; with hop its
// handler runs on this thread, which serves a framework window meanwhile.
int RunService(bool hop, u_short port)
{
    static const RemoteCommandEntry commands[] = {
        {kGetGpuCount, StageGetGpuCount, 0},
        {0, RemoteNoReply, 0},
    };
    CWnd window;
    if (!window.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0)) return 1;
    phone::DirectDispatcher direct;
    HopDispatcher toWindow(window.m_hWnd);
    RemoteServiceConfig config;
    config.dispatcher = hop ? static_cast<RemoteDispatcher*>(&toWindow) : &direct;
    config.commands = commands;
    config.keyFolder = tools::WindowsPathArg(BRV_BENCH_DIST);
    config.discoveryPort = 0;
    config.sessionPort = port;
    if (StartRemoteService(config) != 0) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

SOCKET OpenEcho(unsigned waitMs)
{
    const unsigned long long deadline = GetTickCount64() + waitMs;
    for (;;) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_port = htons(g_EchoPort);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
            BOOL on = TRUE; // as the phone client's session socket
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
            return s;
        }
        if (s != INVALID_SOCKET) closesocket(s);
        if (GetTickCount64() >= deadline) return INVALID_SOCKET;
        Sleep(100);
    }
}

bool EchoTrip(SOCKET s, double& ms)
{
    thread_local EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const double start = NowMs();
    if (!SendRequest(s, kEchoKey, ctx)) return false;
    uint8_t cipher[kRemoteMessageSize];
    if (!ReceiveMessage(s, cipher)) return false;
    RemoteMessage reply;
    SymmetricDecrypt(kEchoKey, cipher, ctx, reply.bytes);
    ms = NowMs() - start;
    return reply.Command() == kGetGpuCount + 1;
}

struct EchoBusy {
    SOCKET s = INVALID_SOCKET;
    std::vector<double> trips;
    std::atomic<bool>* stop;
};

DWORD WINAPI EchoBusyLoop(void* param)
{
    auto* b = static_cast<EchoBusy*>(param);
    double ms;
    while (!*b->stop && EchoTrip(b->s, ms)) b->trips.push_back(ms);
    return 0;
}

bool SetReplyWait(phone::PhoneClient& client, DWORD ms)
{
    return setsockopt(client.Socket(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms) == 0;
}

bool OpenSession(phone::PhoneClient& client, unsigned waitMs, u_short port = kSessionPort)
{
    const unsigned long long deadline = GetTickCount64() + waitMs;
    while (!client.Open(port, 2000)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(100);
    }
    u_long blocking = 0;
    return ioctlsocket(client.Socket(), FIONBIO, &blocking) == 0 && SetReplyWait(client, kReplyWaitMs);
}

// The public key text of the installation's key file, read only.
std::string InstallationPublicKey()
{
    const std::string name(std::begin(kRemoteKeyFileName), std::end(kRemoteKeyFileName) - 1);  // ASCII
    std::ifstream in(BRV_BENCH_DIST "/" + name);
    std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    std::string text;
    BIO* out = BIO_new(BIO_s_mem());
    if (key && out && PEM_write_bio_PUBKEY(out, key) == 1) {
        char* data = nullptr;
        long n = BIO_get_mem_data(out, &data);
        text.assign(data, static_cast<size_t>(n));
    }
    BIO_free(out);
    EVP_PKEY_free(key);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

struct Summary {
    size_t count = 0;
    double median = 0, p99 = 0, max = 0;
};

Summary Summarize(std::vector<double> v)
{
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.count = v.size();
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

// The journal's calls between two of its times: t and function per line.
struct Call {
    long t;
    int gpu;
    std::string fn;
};

std::vector<Call> ReadJournal(const std::string& path)
{
    std::vector<Call> calls;
    std::ifstream in(path);
    std::string line;
    auto field = [&](const char* name) -> std::string {
        std::string key = std::string("\"") + name + "\":";
        size_t p = line.find(key);
        if (p == std::string::npos) return {};
        p += key.size();
        if (line[p] == '"') return line.substr(p + 1, line.find('"', p + 1) - p - 1);
        return line.substr(p, line.find_first_of(",}", p) - p);
    };
    while (std::getline(in, line)) {
        std::string t = field("t"), fn = field("fn");
        if (t.empty() || fn.empty()) continue;
        calls.push_back({atol(t.c_str()), atoi(field("gpu").c_str()), fn});
    }
    return calls;
}

long JournalNow(const std::string& path)
{
    std::vector<Call> calls = ReadJournal(path);
    return calls.empty() ? 0 : calls.back().t;
}

// How often the temperature gauge's timer (every 100 ms on the user-interface
// thread) read the driver in [from, to), and its longest gap. The device
// layer fetches the status text right after its thermal read; the polling
// thread's own thermal reads do not, and are left out.
struct Cadence {
    double perSecond = 0;
    long longestGapMs = 0;
};

Cadence GaugeCadence(const std::string& path, long from, long to)
{
    std::vector<Call> calls = ReadJournal(path);
    std::vector<long> times;
    for (size_t i = 0; i + 1 < calls.size(); i++) {
        const Call& c = calls[i];
        if (c.t >= from && c.t < to && c.fn == "NvAPI_GPU_GetThermalSettings" &&
            calls[i + 1].fn == "NvAPI_GetErrorMessage")
            times.push_back(c.t);
    }
    Cadence cadence;
    if (to > from) cadence.perSecond = times.size() * 1000.0 / double(to - from);
    long last = from;
    for (long t : times) {
        cadence.longestGapMs = std::max(cadence.longestGapMs, t - last);
        last = t;
    }
    cadence.longestGapMs = std::max(cadence.longestGapMs, to - last);
    return cadence;
}

void PrintCadence(const char* phase, const Cadence& c)
{
    printf("%-22s temperature gauge timer %.1f runs/s (set to 10), longest gap %ld ms\n", phase, c.perSecond,
           c.longestGapMs);
}

struct Busy {
    phone::PhoneClient client;
    std::vector<double> trips;
    int failures = 0;
    std::atomic<bool>* stop;
};

DWORD WINAPI BusyLoop(void* param)
{
    auto* b = static_cast<Busy*>(param);
    while (!*b->stop) {
        double ms;
        Trip t = RoundTrip(b->client, ms);
        if (t == Trip::Reply) b->trips.push_back(ms);
        else if (++b->failures > 3 || t == Trip::Broken) break;
    }
    return 0;
}

// The floor's two phases, from a second copy of this program; false when
// it did not come up.
// A second copy of this program with arguments; false when it did not start.
bool StartCopy(const char16_t* arguments, PROCESS_INFORMATION& pi)
{
    char16_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::u16string command = u"\"" + std::u16string(self) + u"\" " + arguments;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    return CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
}

void StopCopy(PROCESS_INFORMATION& pi)
{
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

struct Figures {
    double median = 0, p99 = 0;
};

// The floor's two phases against a copy of this program (the echo), which is
// left running for the turns; false when it did not come up.
bool MeasureFloor(int seconds, PROCESS_INFORMATION& pi, Figures& eight)
{
    if (!StartCopy(u"--echo", pi)) return false;
    bool ok = false;
    SOCKET first = OpenEcho(15000);
    double ms;
    if (first != INVALID_SOCKET && EchoTrip(first, ms)) {
        ok = true;
        std::vector<double> trips;
        const double end = NowMs() + seconds * 1000.0;
        while (NowMs() < end && EchoTrip(first, ms)) trips.push_back(ms);
        Summary single = Summarize(trips);
        printf("floor, 1 session:  %zu round trips, median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
               single.count, single.median, single.p99, single.max);
        std::atomic<bool> stop{false};
        std::vector<std::unique_ptr<EchoBusy>> busy;
        std::vector<HANDLE> threads;
        for (int i = 0; i < kBusySessions; i++) {
            busy.push_back(std::make_unique<EchoBusy>());
            busy.back()->stop = &stop;
            busy.back()->s = OpenEcho(5000);
            if (busy.back()->s != INVALID_SOCKET)
                threads.push_back(CreateThread(nullptr, 0, EchoBusyLoop, busy.back().get(), 0, nullptr));
        }
        Sleep(static_cast<DWORD>(seconds) * 1000);
        stop = true;
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 10000);
        std::vector<double> all;
        for (HANDLE h : threads) CloseHandle(h);
        for (auto& b : busy) {
            all.insert(all.end(), b->trips.begin(), b->trips.end());
            if (b->s != INVALID_SOCKET) closesocket(b->s);
        }
        Summary busySummary = Summarize(all);
        printf("floor, %d sessions: %zu round trips, median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
               kBusySessions, busySummary.count, busySummary.median, busySummary.p99, busySummary.max);
        eight = {busySummary.median, busySummary.p99};
    } else {
        printf("floor: the echo did not answer on port %u\n", unsigned(g_EchoPort));
    }
    if (first != INVALID_SOCKET) closesocket(first);
    return ok;
}

// One session of a program measured in turns with the others: an echo
// (socket) or a service (client).
struct Rival {
    const char* name;
    PROCESS_INFORMATION pi = {};
    bool started = false;
    SOCKET echo = INVALID_SOCKET;
    phone::PhoneClient* client = nullptr;
    phone::PhoneClient own;
    std::vector<double> trips;
    bool broken = false;

    bool Trip(double& ms)
    {
        if (broken) return false;
        if (echo != INVALID_SOCKET) broken = !EchoTrip(echo, ms);
        else broken = !client || RoundTrip(*client, ms) != ::Trip::Reply;
        return !broken;
    }
};

// A copy of this program with arguments, and one session to it on port.
void StartRival(Rival& r, const char16_t* arguments, u_short port, bool echo)
{
    r.started = StartCopy(arguments, r.pi);
    if (!r.started) return;
    if (echo) {
        g_EchoPort = port;
        r.echo = OpenEcho(15000);
    } else if (OpenSession(r.own, 15000, port)) {
        r.client = &r.own;
    }
    double ms;
    if (!r.Trip(ms)) printf("%s: no reply on port %u\n", r.name, unsigned(port));
}

// Every rival for seconds in all, in turns of 250 ms, so that a change of
// the machine's load meets them all alike.
void MeasureInTurns(std::vector<Rival*>& rivals, int seconds)
{
    for (int turn = 0; turn < seconds * 4; turn++)
        for (Rival* r : rivals) {
            const double end = NowMs() + 250;
            double ms;
            while (NowMs() < end && r->Trip(ms)) r->trips.push_back(ms);
        }
}

void PrintRival(const Rival& r, int seconds)
{
    Summary one = Summarize(r.trips);
    printf("  %-44s %6zu round trips, median %.3f ms, 99th percentile %.3f ms, max %.3f ms, %.0f requests/s\n",
           r.name, one.count, one.median, one.p99, one.max, one.count / double(seconds));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--echo") {
        g_OverlappedEcho = argc >= 3 && std::string(argv[2]) == "overlapped";
        if (g_OverlappedEcho) g_EchoPort = kOverlappedEchoPort;
        return RunEcho();
    }
    if (argc >= 4 && std::string(argv[1]) == "--service") return RunService(std::string(argv[2]) == "hop", u_short(atoi(argv[3])));
    if (argc < 2) {
        fprintf(stderr, "usage: remotebench JOURNAL [SECONDS]\n");
        return 2;
    }
    const std::string journal = argv[1];
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
    }
    Figures floorEight;
    Rival floor{"floor (echo, blocking receive)"};
    Rival overlappedFloor{"floor (echo, the service's receive)"};
    Rival direct{"service alone, handler on its session thread"};
    Rival hop{"service alone, handler on an idle window"};
    Rival brenvalto3{"brenvalto3"};
    if (MeasureFloor(seconds, floor.pi, floorEight)) {
        floor.started = true;
        g_EchoPort = kEchoPort;
        floor.echo = OpenEcho(5000);
    }
    StartRival(overlappedFloor, u"--echo overlapped", kOverlappedEchoPort, true);
    StartRival(direct, u"--service direct 8198", kDirectPort, false);
    StartRival(hop, u"--service hop 8197", kHopPort, false);
    std::u16string program = tools::WindowsPathArg(BRV_BENCH_DIST "/brenvalto3.exe.so");
    std::u16string folder = program.substr(0, program.find_last_of(u'\\'));
    std::u16string command = u"\"" + program + u"\"";
    std::u16string journalPath = tools::WindowsPathArg(journal.c_str());
    SetEnvironmentVariableW(u"BRENVALTO_SIM_JOURNAL", journalPath.c_str());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                        &pi)) {
        fprintf(stderr, "remotebench: cannot start brenvalto3\n");
        return 1;
    }
    HWND window = nullptr;
    for (int i = 0; i < 3000 && !window && WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT; i++)
        window = tools::FindProgramWindow(pi.dwProcessId);
    int rc = 1;
    phone::PhoneClient first;
    double ms = 0;
    if (!window) {
        fprintf(stderr, "remotebench: no window\n");
    } else if (!OpenSession(first, 15000)) {
        printf("no session: the service did not answer on port %u\n", kSessionPort);
    } else if (first.HelloPublicKey() != InstallationPublicKey()) {
        // Another brenvalto3 on this machine holds the port.
        printf("no figures: the service on port %u is not this installation's (its key differs)\n", kSessionPort);
    } else if (!SetReplyWait(first, 20000) || RoundTrip(first, ms) != Trip::Reply || !SetReplyWait(first, kReplyWaitMs)) {
        // The first one may wait for the start-up's own waits on the window's thread.
        printf("GetGpuCount (0x204): no reply; no figures taken\n");
    } else {
        rc = 0;
        Sleep(2000);  // start-up work settles
        long t0 = JournalNow(journal);
        Sleep(static_cast<DWORD>(seconds) * 1000 / 2);
        long t1 = JournalNow(journal);
        PrintCadence("idle:", GaugeCadence(journal, t0, t1));

        brenvalto3.client = &first;
        std::vector<Rival*> rivals = {&floor, &overlappedFloor, &direct, &hop, &brenvalto3};
        MeasureInTurns(rivals, seconds);
        long t2 = JournalNow(journal);
        printf("1 session, in turns of 250 ms, %d s each:\n", seconds);
        for (Rival* r : rivals) PrintRival(*r, seconds);
        PrintCadence("1 session:", GaugeCadence(journal, t1, t2));
        // The floor is the faster of the two ways to receive.
        Summary one = Summarize(brenvalto3.trips);
        double floorOne = 0;
        for (Rival* r : {&floor, &overlappedFloor}) {
            double m = Summarize(r->trips).median;
            if (m > 0 && (floorOne == 0 || m < floorOne)) floorOne = m;
        }

        std::atomic<bool> stop{false};
        std::vector<std::unique_ptr<Busy>> busy;
        std::vector<HANDLE> threads;
        for (int i = 0; i < kBusySessions; i++) {
            busy.push_back(std::make_unique<Busy>());
            busy.back()->stop = &stop;
            if (!OpenSession(busy.back()->client, 5000)) {
                printf("busy session %d did not open\n", i);
                continue;
            }
            threads.push_back(CreateThread(nullptr, 0, BusyLoop, busy.back().get(), 0, nullptr));
        }
        long t3 = JournalNow(journal);
        Sleep(static_cast<DWORD>(seconds) * 1000);
        long t4 = JournalNow(journal);
        stop = true;
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 10000);
        for (HANDLE h : threads) CloseHandle(h);
        std::vector<double> all;
        int failures = 0;
        for (auto& b : busy) {
            all.insert(all.end(), b->trips.begin(), b->trips.end());
            failures += b->failures;
        }
        Summary eight = Summarize(all);
        printf("%d sessions: %zu round trips, median %.3f ms, 99th percentile %.3f ms, max %.3f ms, %.0f requests/s"
               " (%d without reply)\n",
               kBusySessions, eight.count, eight.median, eight.p99, eight.max, eight.count / double(seconds),
               failures);
        PrintCadence("8 sessions:", GaugeCadence(journal, t3, t4));
        printf("targets: 1 session's median at most 1.5 times the floor's, 8 sessions' 99th percentile at most "
               "3 times the floor's, the gauge timer at 10 runs/s\n");
        if (floorOne > 0 && floorEight.p99 > 0)
            printf("ratios:  1 session's median %.2f times the floor's (%.3f ms), 8 sessions' 99th percentile %.2f "
                   "times the floor's (%.3f ms)\n",
                   one.median / floorOne, floorOne, eight.p99 / floorEight.p99, floorEight.p99);
    }
    first.Close();
    for (Rival* r : {&floor, &overlappedFloor, &direct, &hop}) {
        if (r->echo != INVALID_SOCKET) closesocket(r->echo);
        r->own.Close();
        if (r->started) StopCopy(r->pi);
    }
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return rc;
}
