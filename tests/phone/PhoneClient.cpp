/*
 * Plays the client side of the remote-control protocol over loopback. Connecting reads the plain
 * ServerHello, whose PEM key then enciphers a freshly drawn session key, and from there Send and
 * Read pass each message through the session cipher under that key_. The order is therefore
 * Connect, SendKeyExchange, then messages; Open does the first two. Hello and messages both arrive
 * through Receive, which gathers bytes in partial_ so that a timeout in mid-message loses nothing.
 * The TCP socket is non-blocking, and GetTickCount64 deadlines bound the waiting.
 */
#include "tests/phone/PhoneClient.h"

#include <cstring>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include "app3/remote/RemoteSockets.h"
#include "app3/remote/SessionCipher.h"

namespace phone {
namespace {
// A namespace-scope object, so that WSAStartup has run before a test opens a socket; without it
// socket() fails.
struct Winsock {
    Winsock()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
} g_Winsock;

// Takes the port in host byte order and stores address and port in network order.
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

bool ExchangeDatagram(uint16_t port, const void* data, int length, std::vector<uint8_t>& answer,
                      unsigned timeoutMs)
{
    // Cleared first, so a failure leaves no earlier answer behind.
    answer.clear();
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in to = Loopback(port);
    bool got = false;
    // An empty datagram is legal: with length 0, sendto returns 0 and the test still holds.
    // Sending also binds the socket to a local port, where the answer arrives.
    if (sendto(s, static_cast<const char*>(data), length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
            length &&
        WaitSocket(s, false, GetTickCount64() + timeoutMs)) {
        char buf[1024];
        // An answer above 1024 bytes makes recv fail with WSAEMSGSIZE and counts as none.
        int n = recv(s, buf, sizeof buf, 0);
        // Zero is an empty datagram here, not a closed connection as it would be on TCP.
        if (n >= 0) {
            answer.assign(buf, buf + n);
            got = true;
        }
    }
    closesocket(s);
    return got;
}

// A failed step leaves the later pointers null, and the OpenSSL free functions accept null, so one
// clean-up serves each path. No padding is set, which leaves OpenSSL's RSA default, PKCS #1 v1.5.
std::vector<uint8_t> RsaEncrypt(const std::string& pem, const void* plain, size_t length)
{
    std::vector<uint8_t> out;
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    EVP_PKEY_CTX* ctx = key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr;
    size_t n = 0;
    // The first call, with a null output, asks for the size; the second encrypts and sets n to the
    // length really written.
    if (ctx && EVP_PKEY_encrypt_init(ctx) > 0 &&
        EVP_PKEY_encrypt(ctx, nullptr, &n, static_cast<const uint8_t*>(plain), length) > 0) {
        out.resize(n);
        if (EVP_PKEY_encrypt(ctx, out.data(), &n, static_cast<const uint8_t*>(plain), length) > 0) out.resize(n);
        else out.clear();
    }
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    // A bad PEM or a failed encryption leaves entries in the thread's error queue, where later
    // OpenSSL calls could trip over them.
    ERR_clear_error();
    return out;
}

std::string ForeignPublicKey()
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    BIO* bio = BIO_new(BIO_s_mem());
    std::string text;
    if (key && bio && PEM_write_bio_PUBKEY(bio, key) == 1) {
        char* data = nullptr;
        // data points into the BIO's own memory, so the text is copied before BIO_free.
        long n = BIO_get_mem_data(bio, &data);
        text.assign(data, static_cast<size_t>(n));
    }
    BIO_free(bio);
    EVP_PKEY_free(key);
    return text;
}

PhoneClient::PhoneClient() = default;

PhoneClient::~PhoneClient()
{
    Close();
}

// May be called repeatedly. Dropping the partial bytes keeps a new connection from starting in the
// middle of an old message.
void PhoneClient::Close()
{
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
    partialLength_ = 0;
}

bool PhoneClient::ConnectOnly(uint16_t port, unsigned timeoutMs)
{
    Close();
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) return false;
    // Set before connect, because the TCP window scale is agreed during the handshake.
    if (receiveBuffer_ > 0)
        setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer_),
                   sizeof receiveBuffer_);
    BOOL on = TRUE;  // each message goes at once, as a phone's would
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // Must come before connect, which could otherwise block far beyond timeoutMs.
    u_long nonBlocking = 1;
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    sockaddr_in to = Loopback(port);
    if (connect(socket_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
    // Winsock reports a refused non-blocking connect in the exception set, so watching writability
    // alone would wait out the whole timeout.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket_, &writable);
    FD_SET(socket_, &failed);
    timeval tv;
    // 2500 ms becomes 2 s and 500000 microseconds.
    tv.tv_sec = static_cast<LONG>(timeoutMs / 1000);
    tv.tv_usec = static_cast<LONG>(timeoutMs % 1000) * 1000;
    // A failed connect also makes select return a positive count, hence the check of the writable
    // set.
    return select(0, nullptr, &writable, &failed, &tv) > 0 && FD_ISSET(socket_, &writable);
}

bool PhoneClient::Connect(uint16_t port, unsigned timeoutMs)
{
    unsigned long long start = GetTickCount64();
    if (!ConnectOnly(port, timeoutMs)) return false;
    // The limit covers connecting and the hello together. The min stops unsigned wrap-around: with
    // 1000 ms allowed and 1200 elapsed, left is 0.
    unsigned left = static_cast<unsigned>(timeoutMs - std::min<unsigned long long>(timeoutMs, GetTickCount64() - start));
    ReadResult r;
    return Receive(reinterpret_cast<uint8_t*>(&hello_), sizeof hello_, left, r);
}

bool PhoneClient::Open(uint16_t port, unsigned timeoutMs)
{
    return Connect(port, timeoutMs) && SendKeyExchange();
}

std::string PhoneClient::HelloPublicKey() const
{
    // strnlen stops at the field's end, should the key fill it without a NUL.
    return std::string(hello_.publicKey, strnlen(hello_.publicKey, sizeof hello_.publicKey));
}

bool PhoneClient::SendKeyExchange(uint32_t id, const std::string& pem, size_t plainLength)
{
    // At least as large as the struct, so the memcpy below fits whatever plainLength is; just
    // plainLength bytes are encrypted.
    std::vector<uint8_t> plain(std::max<size_t>(plainLength, sizeof(KeyExchangeMessage)));
    RAND_bytes(plain.data(), static_cast<int>(plain.size()));
    // key_ changes before anything is sent, so Send and Read use the new key even if this exchange
    // fails.
    RAND_bytes(key_, sizeof key_);
    KeyExchangeMessage m;
    m.magic = RemoteMagic;
    m.id = id;
    memcpy(m.key, key_, sizeof m.key);
    memcpy(plain.data(), &m, sizeof m);
    std::vector<uint8_t> cipher = RsaEncrypt(pem.empty() ? HelloPublicKey() : pem, plain.data(), plainLength);
    // RSA output is as long as the modulus, so a key of another size sends nothing, and neither
    // does a failed encryption, which gives an empty vector.
    return cipher.size() == kKeyExchangeSize && SendRaw(cipher.data(), static_cast<int>(cipher.size()));
}

// A non-blocking send may take part of the data, so the loop advances by what was accepted. A full
// send buffer is retried each millisecond for up to 5 seconds; another error ends it at once.
bool PhoneClient::SendRaw(const void* data, int length)
{
    const char* p = static_cast<const char*>(data);
    unsigned long long deadline = GetTickCount64() + 5000;
    while (length > 0) {
        int n = send(socket_, p, length, 0);
        if (n > 0) {
            p += n;
            length -= n;
        } else if (WSAGetLastError() != WSAEWOULDBLOCK || GetTickCount64() >= deadline) {
            return false;
        } else {
            Sleep(1);
        }
    }
    return true;
}

bool PhoneClient::Send(const RemoteMessage& plain)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    uint8_t cipher[kRemoteMessageSize];
    bool ok = SymmetricEncrypt(key_, plain.bytes, ctx, cipher) == static_cast<int>(sizeof cipher);
    EVP_CIPHER_CTX_free(ctx);
    return ok && SendRaw(cipher, sizeof cipher);
}

RemoteMessage MakeRequest(uint32_t command, uint32_t gpuIndex, std::initializer_list<Field> fields)
{
    RemoteMessage m;
    m.Clear();
    m.Put(0, RemoteMagic);
    m.Put(4, command);
    m.Put(8, gpuIndex);
    // Written after the header, so a field at offset 0, 4 or 8 replaces the magic, command or GPU
    // index.
    for (const Field& f : fields) m.Put(f.offset, f.value);
    return m;
}

bool PhoneClient::SendCommand(uint32_t command, uint32_t gpuIndex)
{
    return Send(MakeRequest(command, gpuIndex));
}

ReadResult PhoneClient::Ask(const RemoteMessage& request, RemoteMessage& reply, unsigned timeoutMs)
{
    // Any failure to send is reported as Closed, including SendRaw running out of time.
    if (!Send(request)) return ReadResult::Closed;
    // Replies are not matched to requests: a message still unread from earlier would be taken as
    // this reply.
    return Read(reply, timeoutMs);
}

// Asks for no more than the missing bytes, so the next message stays in the socket: with 100 of
// 256 held, recv is offered 156. A call after a timeout must pass the same length, and length must
// fit partial_. data is written only when the message is complete.
bool PhoneClient::Receive(uint8_t* data, int length, unsigned timeoutMs, ReadResult& result)
{
    unsigned long long deadline = GetTickCount64() + timeoutMs;
    while (partialLength_ < length) {
        int n = recv(socket_, reinterpret_cast<char*>(partial_) + partialLength_, length - partialLength_, 0);
        if (n > 0) {
            partialLength_ += n;
            continue;
        }
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
            result = ReadResult::Closed;
            return false;
        }
        // Reached after recv found nothing, so bytes that have already arrived are taken even with
        // a timeout of 0.
        if (!WaitSocket(socket_, false, deadline)) {
            result = ReadResult::Timeout;
            return false;
        }
    }
    memcpy(data, partial_, length);
    partialLength_ = 0;
    result = ReadResult::Message;
    return true;
}

ReadResult PhoneClient::ReadRaw(uint8_t* data, unsigned timeoutMs)
{
    ReadResult r;
    // The bool can be ignored because Receive sets r on each of its return paths.
    Receive(data, kRemoteMessageSize, timeoutMs, r);
    return r;
}

ReadResult PhoneClient::Read(RemoteMessage& plain, unsigned timeoutMs)
{
    uint8_t cipher[kRemoteMessageSize];
    ReadResult r = ReadRaw(cipher, timeoutMs);
    if (r != ReadResult::Message) return r;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    SymmetricDecrypt(key_, cipher, ctx, plain.bytes);
    EVP_CIPHER_CTX_free(ctx);
    return r;
}

bool PhoneClient::WaitClosed(unsigned timeoutMs)
{
    unsigned long long deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        char buf[4096];
        int n = recv(socket_, buf, sizeof buf, 0);
        if (n == 0) return true;
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK) return true;  // reset
        // While data keeps coming nothing waits, so the deadline is checked directly; otherwise
        // WaitSocket enforces it.
        if (n > 0 ? GetTickCount64() >= deadline : !WaitSocket(socket_, false, deadline)) return false;
    }
}

}  // namespace phone
