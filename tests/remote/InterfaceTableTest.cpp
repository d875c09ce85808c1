#include <cstring>

#include "app3/remote/NetInterfaces.h"
#include "tests/remote/RemoteTestSupport.h"

namespace {

INTERFACE_INFO Ipv4(const char* address, const char* mask)
{
    INTERFACE_INFO info = {};
    info.iiAddress.AddressIn.sin_family = AF_INET;
    info.iiAddress.AddressIn.sin_addr.s_addr = inet_addr(address);
    info.iiNetmask.AddressIn.sin_family = AF_INET;
    info.iiNetmask.AddressIn.sin_addr.s_addr = inet_addr(mask);
    return info;
}

unsigned long FakeMac(uint32_t address, uint8_t* mac)
{
    memcpy(mac, "\x02\x00", 2);
    memcpy(mac + 2, &address, 4);
    return NO_ERROR;
}

unsigned long NoMac(uint32_t, uint8_t* mac)
{
    memset(mac, 0xEE, 6);  // must not survive a failed lookup
    return 50;
}

TEST(InterfaceTable, ThisMachineListsLoopbackAndItsHostName)
{
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    ASSERT_EQ(BuildInterfaceTable(), 0);
    ASSERT_GE(g_NetInterfaceCount, 1);
    EXPECT_EQ(g_NetInterfaces[0].address, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(g_NetInterfaces[0].netmask, htonl(0xFF000000));
    EXPECT_EQ(std::string(g_LocalHostName), remotetest::SystemHostName().substr(0, 15));
    NetInterfaceEntry e;
    EXPECT_EQ(FindInterfaceForPeer(inet_addr("127.0.0.9"), &e), 0);
    WSACleanup();
}

TEST(InterfaceTable, KeepsTheFirstSixteenAndMatchesPeersInTableOrder)
{
    std::vector<INTERFACE_INFO> list(40, INTERFACE_INFO{});  // non-IPv4 entries stay zero
    list[1] = Ipv4("10.1.0.5", "255.255.0.0");
    list[2] = Ipv4("10.0.0.1", "255.0.0.0");
    list[15] = Ipv4("192.168.7.1", "255.255.255.0");
    list[16] = Ipv4("172.16.0.1", "255.255.0.0");  // past the sixteenth
    FillInterfaceTable(list.data(), static_cast<int>(list.size()), FakeMac);
    EXPECT_EQ(g_NetInterfaceCount, 16);
    EXPECT_EQ(g_NetInterfaces[0].address, 0u);
    EXPECT_EQ(memcmp(g_NetInterfaces[1].mac, "\x02\x00\x0a\x01\x00\x05\x00\x00", 8), 0);

    struct Case {
        const char* peer;
        int index;  // -1: no interface
    };
    const Case cases[] = {
        {"10.1.2.3", 1}, {"10.2.0.9", 2}, {"192.168.7.200", 15}, {"192.168.8.1", -1}, {"172.16.0.2", -1},
        {"8.8.8.8", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        NetInterfaceEntry e = {};
        int r = FindInterfaceForPeer(inet_addr(c.peer), &e);
        EXPECT_EQ(r, c.index < 0 ? -1 : 0);
        if (c.index >= 0) {
            EXPECT_EQ(e.address, g_NetInterfaces[c.index].address);
        }
    }

    FillInterfaceTable(list.data(), 3, NoMac);
    EXPECT_EQ(g_NetInterfaceCount, 3);
    EXPECT_EQ(memcmp(g_NetInterfaces[1].mac, "\0\0\0\0\0\0\0\0", 8), 0);
}

TEST(InterfaceTable, HostNameIsCutToTheFieldAndTerminated)
{
    const char* names[] = {"", "pc", "fifteen-chars-x", "sixteen-chars-xy", "a-host-name-far-longer-than-the-field"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        memset(g_LocalHostName, 0x55, sizeof g_LocalHostName);
        StoreHostName(name);
        EXPECT_EQ(std::string(g_LocalHostName), std::string(name).substr(0, 15));
        EXPECT_EQ(g_LocalHostName[15], 0);
        for (size_t i = strlen(name); i < sizeof g_LocalHostName; i++) EXPECT_EQ(g_LocalHostName[i], 0);
    }
}

}  // namespace
