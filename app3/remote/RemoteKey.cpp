/*
 * Loads or creates the service's RSA key, publishes its public half as text and decrypts
 * key-exchange blocks with the private half. open_private_key drops the old state, gets a key from
 * the file or generates one, and sets the shared context and text only when both are ready. A
 * critical section guards the context, so DecryptKeyExchange cannot use it while it is being
 * replaced or freed. The key file is rewritten through a temporary file, so a failed write leaves
 * the previous one in place.
 */
#include "app3/remote/RemoteKey.h"

#include <aclapi.h>
#include <sys/stat.h>
#include <cstdio>
#include <vector>
#include <openssl/err.h>
#include <openssl/pem.h>

EVP_PKEY_CTX* g_PrivateKeyContext = nullptr;

namespace {
std::string g_PublicKeyText;

struct KeyLock {
    CRITICAL_SECTION cs;
    // Runs during static initialisation, so the lock is ready before main starts and needs no
    // set-up call.
    KeyLock() { InitializeCriticalSection(&cs); }
} g_KeyLock;

constexpr DWORD kMaxKeyFileSize = 64 * 1024;

std::u16string ProgramFolder()
{
    char16_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // GetModuleFileNameW returns the full buffer size when the path was cut, and 0 on failure;
    // both give an empty folder instead of a wrong one.
    std::u16string s(path, n < MAX_PATH ? n : 0);
    size_t slash = s.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : s.substr(0, slash);
}

// Reads at most the first 64 KiB. False covers a missing file as well as one that cannot be opened
// or read, and LoadOrCreateKey then generates a new key.
bool ReadKeyFile(const std::u16string& path, std::string& text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<char> buf(kMaxKeyFileSize);
    DWORD got = 0;
    BOOL ok = ReadFile(h, buf.data(), kMaxKeyFileSize, &got, nullptr);
    CloseHandle(h);
    if (!ok) return false;
    text.assign(buf.data(), got);
    return true;
}

// Wine maps the owner-only DACL to mode 0640; under Wine the Unix mode is
// narrowed to 0600 as well.
void RestrictUnixMode(const std::u16string& path)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        GetProcAddress(GetModuleHandleW(u"kernel32.dll"), "wine_get_unix_file_name"));
    // Windows itself does not export this function, so there the DACL alone applies.
    if (!toUnix) return;
    if (char* unixPath = toUnix(path.c_str())) {
        chmod(unixPath, S_IRUSR | S_IWUSR);
        // Wine allocates the returned path on the process heap, so it has to be freed there.
        HeapFree(GetProcessHeap(), 0, unixPath);
    }
}

// Writes the key through a temporary file created with a protected DACL that
// grants only the current user, then moves it over the old file.
bool WriteKeyFile(const std::u16string& path, const std::string& text)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    // The buffer receives a TOKEN_USER followed by the SID it points to, hence the alignment and
    // the extra room. It must stay alive until the ACL is built.
    alignas(TOKEN_USER) unsigned char userBuf[256];
    DWORD n = 0;
    BOOL haveUser = GetTokenInformation(token, TokenUser, userBuf, sizeof userBuf, &n);
    CloseHandle(token);
    if (!haveUser) return false;

    EXPLICIT_ACCESS_W access = {};
    // DELETE is part of the grant because the program must later rename the temporary file and
    // replace the key file.
    access.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    // With TRUSTEE_IS_SID this field carries a SID pointer, despite its string type.
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(userBuf)->User.Sid);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return false;
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    // The protected flag keeps inheritable entries of the folder from being added to the file's
    // own list.
    SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    SECURITY_ATTRIBUTES sa = {sizeof sa, &sd, FALSE};

    std::u16string temp = path + u".new";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The descriptor only points to the ACL, so it can be freed only after CreateFileW has used
    // it.
    LocalFree(acl);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as failure, and the data is flushed before the move, so the old key is
    // not replaced by a partial one.
    BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size() && FlushFileBuffers(h);
    CloseHandle(h);
    if (ok) {
        // The mode is narrowed while the file still has its temporary name, so the final name
        // never appears with the wider mode.
        RestrictUnixMode(temp);
        ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

std::string BioText(BIO* bio)
{
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO, so it is copied out before the caller frees it.
    return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

// The key file holds the private key in the PKCS #1 form.
bool WriteNewKey(EVP_PKEY* key, const std::u16string& path)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return false;
    bool ok = PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
              WriteKeyFile(path, BioText(bio));
    BIO_free(bio);
    return ok;
}

// A file can parse and still hold a damaged key; the full pair check finds
// a changed modulus or exponent.
bool UsableKey(EVP_PKEY* key)
{
    // The cheap type and size tests run first; a sound key of another length, such as 1024 bits,
    // is refused too and gets replaced.
    if (!EVP_PKEY_is_a(key, "RSA") || EVP_PKEY_get_bits(key) != kRemoteKeyBits) return false;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    bool ok = ctx && EVP_PKEY_check(ctx) == 1;
    EVP_PKEY_CTX_free(ctx);
    return ok;
}

std::string PublicKeyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return {};
    std::string text = PEM_write_bio_PUBKEY(bio, key) == 1 ? BioText(bio) : std::string();
    BIO_free(bio);
    // The text may go straight into a fixed field: 450 characters plus the NUL fit the 488 bytes
    // of ServerHello's publicKey.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The key of the file, or a new one written over it. Null on failure.
EVP_PKEY* LoadOrCreateKey(const std::u16string& path)
{
    std::string text;
    if (ReadKeyFile(path, text)) {
        // The BIO reads from text without copying it, so text may be wiped only after the key has
        // been parsed and the BIO freed.
        BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
        if (!bio) {
            printf("open_private_key bio file new error!\n");
            return nullptr;
        }
        EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        OPENSSL_cleanse(&text[0], text.size());
        // The caller owns the returned key and must free it.
        if (key && UsableKey(key)) return key;
        EVP_PKEY_free(key);
        // OpenSSL keeps errors in a per-thread queue; leaving them there could mislead a later
        // check on this thread.
        ERR_clear_error();
        printf("open_private_key failed to PEM_read_bio_RSAPrivateKey!\n");
        printf("open_private_key: the key file is damaged; a new key replaces it\n");
    }
    EVP_PKEY* key = EVP_RSA_gen(kRemoteKeyBits);
    if (!key) {
        printf("open_private_key EVP_PKEY_new failed\n");
        return nullptr;
    }
    // Without the file the key still serves this run; clients take the
    // public key from every hello.
    if (!WriteNewKey(key, path)) printf("open_private_key failed to write the key file\n");
    return key;
}
}  // namespace

// Folder D:\keys gives D:\keys\Brenvalto_RemoteKey.pem, and a folder that already ends in a slash
// gets no second one. If the program folder is unknown, the bare name remains, relative to the
// current directory.
std::u16string RemoteKeyFilePath(const std::u16string& folder)
{
    std::u16string dir = folder.empty() ? ProgramFolder() : folder;
    if (!dir.empty() && dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
    return dir + kRemoteKeyFileName;
}

int open_private_key(const std::u16string& folder)
{
    // Closing first means that a failed open leaves a null context and an empty public text, so
    // later decryptions return -1.
    close_private_key();
    EVP_PKEY* key = LoadOrCreateKey(RemoteKeyFilePath(folder));
    if (!key) return -1;
    // Taken before this function gives up its own reference to the key.
    std::string publicText = PublicKeyPem(key);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_free(key);  // the context holds its own reference
    if (!ctx) {
        printf("ras_prikey_decryptfailed to open ctx.\n");
        return -1;
    }
    if (EVP_PKEY_decrypt_init(ctx) <= 0) {
        printf("ras_prikey_decryptfailed to EVP_PKEY_decrypt_init.\n");
        EVP_PKEY_CTX_free(ctx);
        return -1;
    }
    // Key work is finished by now, so the lock is held only for the swap.
    EnterCriticalSection(&g_KeyLock.cs);
    g_PrivateKeyContext = ctx;
    g_PublicKeyText = publicText;
    LeaveCriticalSection(&g_KeyLock.cs);
    return 0;
}

void close_private_key()
{
    // Waits for a decryption in progress before freeing its context. Calling this twice is
    // harmless, as freeing null does nothing.
    EnterCriticalSection(&g_KeyLock.cs);
    EVP_PKEY_CTX_free(g_PrivateKeyContext);
    g_PrivateKeyContext = nullptr;
    g_PublicKeyText.clear();
    LeaveCriticalSection(&g_KeyLock.cs);
}

const std::string& RemotePublicKeyText()
{
    return g_PublicKeyText;
}

int DecryptKeyExchange(const uint8_t* cipher, size_t length, uint8_t* plain, size_t room)
{
    int result = -1;
    EnterCriticalSection(&g_KeyLock.cs);
    // EVP_PKEY_decrypt takes the room in n and returns the plaintext length in it; a
    // KeyExchangeMessage gives 40.
    size_t n = room;
    if (g_PrivateKeyContext && EVP_PKEY_decrypt(g_PrivateKeyContext, plain, &n, cipher, length) > 0 && n <= room)
        result = static_cast<int>(n);
    LeaveCriticalSection(&g_KeyLock.cs);
    if (result < 0) ERR_clear_error();
    return result;
}
