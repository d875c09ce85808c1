/*
 * Tests the discovery exchange over UDP on loopback. One test compares the whole 76-byte reply
 * with one built by hand; the other alters a valid request in one way at a time and checks whether
 * an answer comes. Both start from the same 40-byte request and use the port of the service that
 * the fixture provides.
 */
#include <cstring>
#include <functional>

#include "app3/remote/NetInterfaces.h"
#include "tests/remote/RemoteTestSupport.h"

namespace remotetest {
namespace {

// The request as the phone sends it, byte by byte.
std::vector<uint8_t> Request()
{
    // Two little-endian 32-bit values, 0x12345678 and 0x200.
    std::vector<uint8_t> r = {0x78, 0x56, 0x34, 0x12, 0x00, 0x02, 0x00, 0x00};
    // The nine letters fill bytes 8 to 16; the resize leaves byte 17 as their NUL and zeros up to
    // byte 39.
    for (char c : std::string("qorvantel")) r.push_back(static_cast<uint8_t>(c));
    r.resize(40, 0);
    return r;
}

using DiscoveryTest = RemoteServiceTest;

TEST_F(DiscoveryTest, ReplyIsByteExact)
{
    std::vector<uint8_t> request = Request();
    std::vector<uint8_t> answer;
    ASSERT_TRUE(phone::ExchangeDatagram(DiscoveryPort(), request.data(), 40, answer, kReplyWaitMs));

    uint8_t mac[6] = {};
    // Falls back to zeros, so the expected reply then holds an all-zero MAC.
    if (ArpLookup(htonl(INADDR_LOOPBACK), mac) != NO_ERROR) memset(mac, 0, sizeof mac);  // Wine: a stub
    std::vector<uint8_t> expected = {0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 0x00, 0x00};
    // Each resize pads with zeros up to the next field: the address starts at byte 20, the MAC at
    // 28 and the host name at 44.
    expected.resize(20, 0);
    expected.insert(expected.end(), {127, 0, 0, 1, 0xE0, 0x2E, 0, 0});
    expected.insert(expected.end(), mac, mac + 6);
    expected.resize(44, 0);
    // At most 15 characters go into the 32 bytes from 44 to 75, so a NUL always follows the name.
    std::string host = SystemHostName().substr(0, 15);
    expected.insert(expected.end(), host.begin(), host.end());
    expected.resize(76, 0);
    EXPECT_EQ(answer, expected);
}

TEST_F(DiscoveryTest, OnlyTheExactRequestIsAnswered)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool answered;
    };
    // Each change starts from a fresh valid request. Byte 9 is the tag's second letter, so 'O' for
    // 'o' shows that case matters. Bytes after the tag must be zero up to 39, while an extra byte
    // 40 is ignored.
    const Case cases[] = {
        {"magic byte changed", [](std::vector<uint8_t>& d) { d[0] ^= 1; }, false},
        {"id 0x201", [](std::vector<uint8_t>& d) { d[4] = 1; }, false},
        {"tag letter changed", [](std::vector<uint8_t>& d) { d[9] = 'O'; }, false},
        {"tag NUL replaced", [](std::vector<uint8_t>& d) { d[17] = 'x'; }, false},
        {"non-zero byte 18", [](std::vector<uint8_t>& d) { d[18] = 1; }, false},
        {"non-zero byte 30", [](std::vector<uint8_t>& d) { d[30] = 0x80; }, false},
        {"non-zero byte 39", [](std::vector<uint8_t>& d) { d[39] = 0xFF; }, false},
        {"39 bytes", [](std::vector<uint8_t>& d) { d.resize(39); }, false},
        {"empty datagram", [](std::vector<uint8_t>& d) { d.clear(); }, false},
        {"300 bytes, more than the buffer", [](std::vector<uint8_t>& d) { d.resize(300, 0); }, false},
        {"41 bytes starting with the request", [](std::vector<uint8_t>& d) { d.push_back(7); }, true},
        {"the request", [](std::vector<uint8_t>&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> datagram = Request();
        c.change(datagram);
        std::vector<uint8_t> answer;
        // An expected silence has to be waited out in full, so those cases use their own time
        // limit. Each datagram leaves from a new socket, which keeps a late answer out of the next
        // case.
        bool got = phone::ExchangeDatagram(DiscoveryPort(), datagram.data(), static_cast<int>(datagram.size()),
                                           answer, c.answered ? kReplyWaitMs : kSilenceMs);
        EXPECT_EQ(got, c.answered);
        if (got) {
            EXPECT_EQ(answer.size(), 76u);
        }
    }
    // Neither the empty nor the oversized datagram ended discovery.
    std::vector<uint8_t> request = Request(), answer;
    EXPECT_TRUE(phone::ExchangeDatagram(DiscoveryPort(), request.data(), 40, answer, kReplyWaitMs));
}

}  // namespace
}  // namespace remotetest
