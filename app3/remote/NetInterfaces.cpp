/*
 * Collects the host name and the local IPv4 interfaces into global tables and finds the interface
 * that shares a subnet with a given peer. StartWinsock has to succeed before BuildInterfaceTable,
 * which fetches the system's list and hands it to FillInterfaceTable. The globals have no lock, so
 * filling them must not overlap with FindInterfaceForPeer.
 */
#include "app3/remote/NetInterfaces.h"

#include <iphlpapi.h>
#include <cstdio>
#include <cstring>
#include <vector>

char g_LocalHostName[kHostNameSize];
int g_NetInterfaceCount;
NetInterfaceEntry g_NetInterfaces[kMaxNetInterfaces];

namespace {
// Wine's headers leave gethostname to unistd.h in a Unix build; the Winsock
// one is taken from ws2_32 by name.
int WinsockGetHostName(char* name, int size)
{
    using Fn = int(WINAPI*)(char*, int);
    // Looked up on the first call and kept; a missing function is reported through
    // WSASetLastError, so the caller's error print works as usual.
    static Fn fn = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(u"ws2_32.dll"), "gethostname"));
    if (!fn) {
        WSASetLastError(WSAEOPNOTSUPP);
        return SOCKET_ERROR;
    }
    return fn(name, size);
}

uint32_t SockAddrIPv4(const sockaddr_gen& a)
{
    return a.AddressIn.sin_addr.s_addr;
}
}  // namespace

int StartWinsock()
{
    WSADATA data;
    int err = WSAStartup(MAKEWORD(2, 2), &data);
    if (err != 0) {
        fprintf(stderr, "WSAStartup failed with error: %d\n", err);
        return 1;
    }
    return 0;
}

void StoreHostName(const char* name)
{
    memset(g_LocalHostName, 0, sizeof g_LocalHostName);
    // At most 15 characters are copied, and the cleared last byte ends the string: a 20-character
    // name keeps its first 15.
    strncpy(g_LocalHostName, name, sizeof g_LocalHostName - 1);
}

unsigned long ArpLookup(uint32_t address, uint8_t* mac)
{
    ULONG buf[2] = {};
    // SendARP takes the buffer size here and returns the address length. The caller's mac is
    // written only for a full 6 bytes; a success with another length becomes
    // ERROR_INVALID_PARAMETER.
    ULONG length = 6;
    DWORD err = SendARP(address, 0, buf, &length);
    if (err == NO_ERROR && length == 6) memcpy(mac, buf, 6);
    return err == NO_ERROR && length != 6 ? ERROR_INVALID_PARAMETER : err;
}

void FillInterfaceTable(const INTERFACE_INFO* list, int count, MacLookup lookup)
{
    memset(g_NetInterfaces, 0, sizeof g_NetInterfaces);
    // Clamps the count to the table: -3 gives 0, 5 stays 5 and 20 gives 16.
    g_NetInterfaceCount = count < 0 ? 0 : count > kMaxNetInterfaces ? kMaxNetInterfaces : count;
    for (int i = 0; i < g_NetInterfaceCount; i++) {
        const INTERFACE_INFO& info = list[i];
        // A skipped entry still takes its slot and stays zero, which is how FindInterfaceForPeer
        // recognises it.
        if (info.iiAddress.Address.sa_family != AF_INET) continue;
        NetInterfaceEntry& e = g_NetInterfaces[i];
        e.address = SockAddrIPv4(info.iiAddress);
        e.broadcast = SockAddrIPv4(info.iiBroadcastAddress);
        e.netmask = SockAddrIPv4(info.iiNetmask);
        unsigned long err = lookup(e.address, e.mac);
        // A failed lookup costs only the MAC; the entry keeps its addresses and can still match a
        // peer.
        if (err != NO_ERROR) {
            memset(e.mac, 0, sizeof e.mac);
            PrintSendArpError(err);
        }
    }
}

int BuildInterfaceTable()
{
    // Clearing first means that a failed rebuild leaves an empty table, not the old one. A failure
    // after StoreHostName still leaves the new name in place.
    memset(g_LocalHostName, 0, sizeof g_LocalHostName);
    memset(g_NetInterfaces, 0, sizeof g_NetInterfaces);
    g_NetInterfaceCount = 0;

    // Room for any name; a long one is cut to the 16-byte field.
    char name[256] = {};
    if (WinsockGetHostName(name, sizeof name - 1) != 0) {
        fprintf(stderr, "Error %d when getting local host name.\n", WSAGetLastError());
        return -1;
    }
    StoreHostName(name);

    // The socket carries no traffic; WSAIoctl merely needs one to query.
    SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
    if (s == INVALID_SOCKET) {
        fprintf(stderr, "WSASocketW failed.\n");
        return -1;
    }
    // Grow the room until the whole list fits; only the first 16 are kept.
    std::vector<INTERFACE_INFO> list;
    DWORD bytes = 0;
    int rc = SOCKET_ERROR;
    // Tries 64, 256, 1024 and 4096 entries. Only WSAEFAULT, a buffer that is too small, leads to
    // another round.
    for (size_t room = 64; room <= 4096; room *= 4) {
        list.assign(room, INTERFACE_INFO{});
        rc = WSAIoctl(s, SIO_GET_INTERFACE_LIST, nullptr, 0, list.data(),
                      static_cast<DWORD>(room * sizeof(INTERFACE_INFO)), &bytes, nullptr, nullptr);
        if (rc == 0 || WSAGetLastError() != WSAEFAULT) break;
    }
    closesocket(s);
    if (rc != 0) {
        fprintf(stderr, "WSAIoctl failed.\n");
        return -1;
    }
    int count = static_cast<int>(bytes / sizeof(INTERFACE_INFO));
    if (count == 0) {
        fprintf(stderr, "No network interfaces were found.\n");
        return -1;
    }
    FillInterfaceTable(list.data(), count);
    return 0;
}

int FindInterfaceForPeer(uint32_t peer, NetInterfaceEntry* out)
{
    for (int i = 0; i < g_NetInterfaceCount; i++) {
        const NetInterfaceEntry& e = g_NetInterfaces[i];
        if (e.address == 0) continue;  // not IPv4
        if ((e.address & e.netmask) == (peer & e.netmask)) {
            *out = e;
            return 0;
        }
    }
    return -1;
}

void PrintSendArpError(unsigned long code)
{
    const char* name = "";
    switch (code) {
    case 31:
    case 67: name = " (ERROR_GEN_FAILURE)"; break;
    case 87: name = " (ERROR_INVALID_PARAMETER)"; break;
    case 111: name = " (ERROR_BUFFER_OVERFLOW)"; break;
    case 1168: name = " (ERROR_NOT_FOUND)"; break;
    case 1784: name = " (ERROR_INVALID_USER_BUFFER)"; break;
    }
    printf("Error: SendArp failed with error: %lu%s\n", code, name);
}
