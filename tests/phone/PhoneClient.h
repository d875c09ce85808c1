// A stand-in for the phone application: discovery, the session handshake and
// enciphered messages over loopback, every wait with a time limit.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app3/remote/RemoteProtocol.h"

namespace phone {

// Sends one datagram to 127.0.0.1:port and waits for an answer. The answer's
// bytes, or nothing when none came in time.
bool ExchangeDatagram(uint16_t port, const void* data, int length, std::vector<uint8_t>& answer,
                      unsigned timeoutMs);

// Encrypts plain for the public key in pem (RSA, PKCS #1 v1.5). Empty on
// failure.
std::vector<uint8_t> RsaEncrypt(const std::string& pem, const void* plain, size_t length);

// A PEM public key of a fresh 2048-bit key pair that is not the service's.
std::string ForeignPublicKey();

enum class ReadResult { Message, Timeout, Closed };

// A field of a request: a 32-bit value at a byte offset.
struct Field {
    size_t offset;
    uint32_t value;
};

// A request: magic, command, GPU index and the given fields, the rest zero.
RemoteMessage MakeRequest(uint32_t command, uint32_t gpuIndex, std::initializer_list<Field> fields = {});

class PhoneClient {
public:
    PhoneClient();
    ~PhoneClient();
    PhoneClient(const PhoneClient&) = delete;
    PhoneClient& operator=(const PhoneClient&) = delete;

    // Before Connect: a small receive buffer, so that a client that never
    // reads fills up fast.
    void SetReceiveBuffer(int bytes) { receiveBuffer_ = bytes; }

    // TCP connection to 127.0.0.1:port without reading anything.
    bool ConnectOnly(uint16_t port, unsigned timeoutMs);
    // Connects and reads the ServerHello.
    bool Connect(uint16_t port, unsigned timeoutMs);
    // Connect, then a key exchange with a random key.
    bool Open(uint16_t port, unsigned timeoutMs);

    const ServerHello& Hello() const { return hello_; }
    std::string HelloPublicKey() const;

    // Sends a KeyExchangeMessage with a new random session key, enciphered
    // for pem (empty: the hello's key), with the given id and plaintext
    // length (at least 40; the rest random).
    bool SendKeyExchange(uint32_t id = kKeyExchangeId, const std::string& pem = {}, size_t plainLength = 40);

    bool SendRaw(const void* data, int length);
    // Enciphers a 256-byte message with the session key and sends it.
    bool Send(const RemoteMessage& plain);
    // A request: magic, command, GPU index, the rest zero.
    bool SendCommand(uint32_t command, uint32_t gpuIndex = 0);
    // Sends request and reads the next message into reply; Message when one
    // came in time.
    ReadResult Ask(const RemoteMessage& request, RemoteMessage& reply, unsigned timeoutMs);

    // The next 256 bytes, deciphered; a partial message is kept for the next
    // call.
    ReadResult Read(RemoteMessage& plain, unsigned timeoutMs);
    ReadResult ReadRaw(uint8_t* data, unsigned timeoutMs);
    // True when the server closed the connection within the time (anything
    // still arriving is read and dropped).
    bool WaitClosed(unsigned timeoutMs);

    void Close();
    SOCKET Socket() const { return socket_; }
    const uint8_t* Key() const { return key_; }

private:
    bool Receive(uint8_t* data, int length, unsigned timeoutMs, ReadResult& result);

    SOCKET socket_ = INVALID_SOCKET;
    int receiveBuffer_ = 0;
    ServerHello hello_ = {};
    uint8_t key_[kSessionKeySize] = {};
    uint8_t partial_[512] = {};
    int partialLength_ = 0;
};

}  // namespace phone
