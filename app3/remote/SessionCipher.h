// The symmetric cipher of a keyed session, used by the service and by any
// client: AES-256-CBC, all-zero IV, no padding, one key both ways, and a
// context started afresh for every 256-byte message.
#pragma once
#include <cstdint>
#include <openssl/evp.h>

constexpr int kSessionIvSize = 16;

const EVP_CIPHER* SessionCipher();

// Both run exactly 256 bytes through ctx with key and the zero IV and return
// the number of bytes produced (256), or -1 on failure.
int SymmetricEncrypt(const uint8_t* key, const uint8_t* input, EVP_CIPHER_CTX* ctx, uint8_t* output);
int SymmetricDecrypt(const uint8_t* key, const uint8_t* input, EVP_CIPHER_CTX* ctx, uint8_t* output);

// "Crypto ERROR: %s\n" with the library's text of this thread's last error.
void PrintCryptoError();
