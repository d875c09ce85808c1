// Wire formats of the remote-control service: discovery on UDP, then a TCP
// session of one plain hello, one RSA key exchange and 256-byte enciphered
// messages. Every integer on the wire is little-endian, as on the host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wire structs assume a little-endian host");

constexpr uint32_t RemoteMagic = 0x12345678;
constexpr uint16_t kDiscoveryPort = 12000;
constexpr uint16_t kSessionPort = 8099;

constexpr uint32_t kDiscoveryRequestId = 0x200;
constexpr uint32_t kDiscoveryReplyId = 0x201;
constexpr uint32_t kServerHelloId = 0x202;
constexpr uint32_t kKeyExchangeId = 0x203;

constexpr size_t kRemoteMessageSize = 256;
constexpr size_t kSessionKeySize = 32;
constexpr size_t kKeyExchangeSize = 256;  // one RSA-2048 block
constexpr char kDiscoveryTag[10] = "qorvantel";

#pragma pack(push, 1)
struct DiscoveryRequest {
    uint32_t magic;
    uint32_t id;
    char tag[10];
    uint8_t zero[22];
};

struct DiscoveryReply {
    uint32_t magic;
    uint32_t id;
    uint8_t zero1[12];
    uint32_t address;  // network byte order
    uint32_t port;     // 12000, little-endian like the rest
    uint8_t mac[6];
    uint8_t zero2[10];
    char hostName[16];
    uint8_t zero3[16];
};

struct ServerHello {
    uint32_t magic;
    uint32_t id;
    uint8_t mac[6];
    uint8_t zero[10];
    char publicKey[488];  // PEM text with its NUL; the rest zero
};

// The plaintext of the key exchange; on the wire it is one RSA block.
struct KeyExchangeMessage {
    uint32_t magic;
    uint32_t id;
    uint8_t key[kSessionKeySize];
};
#pragma pack(pop)

static_assert(sizeof(DiscoveryRequest) == 40, "DiscoveryRequest");
static_assert(sizeof(DiscoveryReply) == 76 && offsetof(DiscoveryReply, address) == 20 &&
              offsetof(DiscoveryReply, mac) == 28 && offsetof(DiscoveryReply, hostName) == 44,
              "DiscoveryReply");
static_assert(sizeof(ServerHello) == 512 && offsetof(ServerHello, publicKey) == 24, "ServerHello");
static_assert(sizeof(KeyExchangeMessage) == 40, "KeyExchangeMessage");

// Request: magic, command, GPU index, payload. Reply or broadcast: magic,
// reply id, status, then (by command) the GPU index and payload.
struct RemoteMessage {
    uint8_t bytes[kRemoteMessageSize];

    // 32-bit field at a byte offset; an offset past the end reads 0 and
    // writes nothing.
    uint32_t Get(size_t offset) const
    {
        uint32_t v = 0;
        if (offset <= sizeof bytes - 4) memcpy(&v, bytes + offset, 4);
        return v;
    }
    void Put(size_t offset, uint32_t value)
    {
        if (offset <= sizeof bytes - 4) memcpy(bytes + offset, &value, 4);
    }
    uint32_t Magic() const { return Get(0); }
    uint32_t Command() const { return Get(4); }
    uint32_t GpuIndex() const { return Get(8); }
    void Clear() { memset(bytes, 0, sizeof bytes); }
};
static_assert(sizeof(RemoteMessage) == kRemoteMessageSize, "RemoteMessage");

// The one request the discovery service answers.
inline DiscoveryRequest MakeDiscoveryRequest()
{
    DiscoveryRequest r = {};
    r.magic = RemoteMagic;
    r.id = kDiscoveryRequestId;
    memcpy(r.tag, kDiscoveryTag, sizeof r.tag);
    return r;
}
