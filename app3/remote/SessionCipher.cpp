/*
 * Runs one message of fixed size through OpenSSL in either direction. Encryption and decryption
 * share one routine and differ only in a flag, so both use the same cipher, IV and padding
 * setting. The caller owns the context and both buffers, and the context is initialised again on
 * each call.
 */
#include "app3/remote/SessionCipher.h"

#include <cstdio>
#include <openssl/err.h>

#include "app3/remote/RemoteProtocol.h"

namespace {
const uint8_t kZeroIv[kSessionIvSize] = {};

int RunCipher(bool encrypt, const uint8_t* key, const uint8_t* input, EVP_CIPHER_CTX* ctx, uint8_t* output)
{
    if (!ctx) return -1;
    // Padding can be set only once the context has its cipher. Left on, it would turn 256 bytes
    // into 272.
    if (EVP_CipherInit_ex(ctx, SessionCipher(), nullptr, key, kZeroIv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
        PrintCryptoError();
        return -1;
    }
    int n = 0;
    if (EVP_CipherUpdate(ctx, output, &n, input, static_cast<int>(kRemoteMessageSize)) != 1) {
        PrintCryptoError();
        return -1;
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx, output + n, &tail) != 1) {
        // A failing final step of decryption is silent: the magic decides.
        if (encrypt) PrintCryptoError();
        else ERR_clear_error();
        return -1;
    }
    return n + tail;
}
}  // namespace

const EVP_CIPHER* SessionCipher()
{
    return EVP_aes_256_cbc();
}

int SymmetricEncrypt(const uint8_t* key, const uint8_t* input, EVP_CIPHER_CTX* ctx, uint8_t* output)
{
    return RunCipher(true, key, input, ctx, output);
}

int SymmetricDecrypt(const uint8_t* key, const uint8_t* input, EVP_CIPHER_CTX* ctx, uint8_t* output)
{
    return RunCipher(false, key, input, ctx, output);
}

void PrintCryptoError()
{
    char text[256];
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    fprintf(stderr, "Crypto ERROR: %s\n", text);
}
