// The machine's IPv4 interfaces and host name, read once at start-up before
// any service thread runs and only read afterwards.
#pragma once
#include <cstdint>

constexpr int kMaxNetInterfaces = 16;
constexpr int kHostNameSize = 16;

struct NetInterfaceEntry {
    uint8_t mac[8];  // 6 bytes used, the last two zero
    uint32_t address;    // network byte order, like the three below
    uint32_t broadcast;
    uint32_t netmask;
};

extern char g_LocalHostName[kHostNameSize];
extern int g_NetInterfaceCount;
extern NetInterfaceEntry g_NetInterfaces[kMaxNetInterfaces];

// Winsock 2.2; 0 on success, 1 on failure.
int StartWinsock();

// Host name and interface table; 0 on success, -1 on failure.
int BuildInterfaceTable();

// The host name, cut to fit the 16-byte field and always NUL-terminated.
void StoreHostName(const char* name);

// MAC of a local IPv4 address (network order) into mac[6]; a Win32 error code.
using MacLookup = unsigned long (*)(uint32_t address, uint8_t* mac);
unsigned long ArpLookup(uint32_t address, uint8_t* mac);

// Fills the table from an interface list: the first 16 entries, IPv4 ones
// with their addresses and MAC (zero when the lookup fails).
void FillInterfaceTable(const INTERFACE_INFO* list, int count, MacLookup lookup = ArpLookup);

// First entry, in table order, whose subnet holds peer (network order).
// 0 and the entry in out, or -1.
int FindInterfaceForPeer(uint32_t peer, NetInterfaceEntry* out);

void PrintSendArpError(unsigned long code);
