/*
 * Checks the session cipher against AES-256-CBC with a zero IV and no padding, first with a fixed
 * vector and then with the openssl program on random data. The fixed test also deciphers its
 * output and reuses contexts, to show that no chaining state carries over between messages. The
 * second test exchanges data with the tool through files in a fresh folder and is skipped where
 * the tool is not installed.
 */
#include <cstring>
#include <random>

#include "app3/remote/SessionCipher.h"
#include "tests/remote/RemoteTestSupport.h"

namespace remotetest {
namespace {

// Reads two digits a byte, so "5a6e" gives 0x5a, 0x6e; an odd last digit is ignored.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const uint8_t* data, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        // High digit first: 0x5a gives '5', then 'a'. Lower case is what the openssl command line
        // below receives.
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

std::vector<uint8_t> Encrypt(const uint8_t* key, const uint8_t* plain)
{
    std::vector<uint8_t> out(kRemoteMessageSize);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Unpadded, the output is exactly as long as the 256-byte input; a padded one would be 272.
    EXPECT_EQ(SymmetricEncrypt(key, plain, ctx, out.data()), 256);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// Key 00 01 .. 1f, plaintext 00 01 .. ff. Expected output written by
//   openssl enc -aes-256-cbc -nopad -K 000102..1f -iv 00000000000000000000000000000000
// (OpenSSL 3.0.22 on Debian 12).
TEST(SessionCipher, MatchesAes256CbcWithZeroIvAndNoPadding)
{
    uint8_t key[32], plain[256];
    for (int i = 0; i < 32; i++) key[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 256; i++) plain[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> expected = FromHex(
        "5a6e045708fb7196f02e553d02c3a692c77147ebd5121de8d0fae7762423b6bf"
        "78e2e0038b691b8bedfc32116811da597c8ab8ef66c293ca63ff37a35ec1c2ba"
        "0e062c9ee27de295b156818ba0a0843ad7d46f326edb69f34cd0dc843757f1d4"
        "6639521b4ac4bb350fcf535037abe368ff54b0ba2d677e90190d7110c4839598"
        "1a476f540203ea4cbdfa49f47922311bc9acad229ca508181db866d99e09c230"
        "5f2c901959ca9a4d0eec1086119c4637e85c6d5689a55441254092f290ad6dd1"
        "09aaf12f6c3a60557eab23a1cb1c87f7d21db97653f482d390148e02456055b9"
        "1e61bf0783b76014806f2d560042f9dcdd862322e9a8a300f3692d48677ea4cc");

    // One context for several messages: each starts afresh from the zero IV.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    uint8_t out[256], back[256];
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(SymmetricEncrypt(key, plain, ctx, out), 256);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 256), expected);
    }
    // A context that never enciphered, so deciphering cannot lean on state left by the encryption.
    EVP_CIPHER_CTX* other = EVP_CIPHER_CTX_new();
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(SymmetricDecrypt(key, out, other, back), 256);
        EXPECT_EQ(memcmp(back, plain, 256), 0);
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_CTX_free(other);
}

// The command-line tool is a Unix program; Wine starts it from CreateProcess
// but gives no handle to wait on, so the output file is watched.
TEST(SessionCipher, AgreesWithTheOpensslTool)
{
    // Wine maps drive Z: to the Unix root, so this is /usr/bin/openssl.
    const std::u16string tool = u"Z:\\usr\\bin\\openssl";
    if (GetFileAttributesW(tool.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no /usr/bin/openssl";
    std::u16string folder = FreshFolder(u"tool");
    std::string in = UnixPath(folder + u"\\plain.bin"), out = UnixPath(folder + u"\\cipher.bin");
    ASSERT_FALSE(in.empty());

    // A fixed seed gives the same keys and plaintexts on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3; round++) {
        uint8_t key[32], plain[256];
        for (uint8_t& b : key) b = static_cast<uint8_t>(random());
        for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
        WriteFileText(folder + u"\\plain.bin", std::string(reinterpret_cast<char*>(plain), 256));
        // Without this the wait below would accept the previous round's output at once.
        DeleteFileW((folder + u"\\cipher.bin").c_str());
        std::string cmd = "Z:\\usr\\bin\\openssl enc -aes-256-cbc -nopad -K " + ToHex(key, 32) +
                          " -iv 00000000000000000000000000000000 -in " + in + " -out " + out;
        std::u16string wcmd(cmd.begin(), cmd.end());
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write to its command line, so it gets the string's own buffer and not
        // a constant.
        ASSERT_TRUE(CreateProcessW(nullptr, &wcmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        std::string cipher;
        // Polls every 20 ms, at most 500 times. The size is the sign of completion, because the
        // file can be seen while still empty or half written.
        for (int waited = 0; waited < 10000 && cipher.size() < 256; waited += 20) {
            Sleep(20);
            cipher = ReadFileText(folder + u"\\cipher.bin");
        }
        // Ends the test here if the tool wrote nothing in time or a different length.
        ASSERT_EQ(cipher.size(), 256u);
        std::vector<uint8_t> ours = Encrypt(key, plain);
        EXPECT_EQ(std::string(ours.begin(), ours.end()), cipher);
    }
}

}  // namespace
}  // namespace remotetest
