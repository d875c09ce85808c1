// The installation's RSA key pair of the remote-control service: generated on
// the first start, kept as a PEM file in the program folder that only the
// program's user may read, and replaced when it is damaged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <openssl/evp.h>

constexpr char16_t kRemoteKeyFileName[] = u"Brenvalto_RemoteKey.pem";
constexpr int kRemoteKeyBits = 2048;

// RSA decryption context of the private key; null until open_private_key
// succeeded.
extern EVP_PKEY_CTX* g_PrivateKeyContext;

// Loads the key file of folder (empty: the program folder), making a new key
// when there is none or it is damaged, and builds g_PrivateKeyContext.
// 0 on success, -1 on failure (each failure prints its text).
int open_private_key(const std::u16string& folder = {});

// Drops the key context and the public key text (a later open starts again).
void close_private_key();

std::u16string RemoteKeyFilePath(const std::u16string& folder);

// Public key as SubjectPublicKeyInfo PEM without the final line feed
// (450 characters for 2048 bits); empty before open_private_key succeeded.
const std::string& RemotePublicKeyText();

// RSA decryption of one key-exchange block with the private key (the
// library's default PKCS #1 v1.5 padding), serialised between session
// threads. The plaintext length, or -1 on failure.
int DecryptKeyExchange(const uint8_t* cipher, size_t length, uint8_t* plain, size_t room);
