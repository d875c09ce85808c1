#include <aclapi.h>
#include <sddl.h>
#include <sys/stat.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include "app3/remote/RemoteKey.h"
#include "tests/remote/RemoteTestSupport.h"

namespace remotetest {
namespace {

// Public key PEM (no final line feed) of the private key in a key file.
std::string PublicKeyOfFile(const std::u16string& path)
{
    std::string text = ReadFileText(path);
    BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    std::string pem;
    if (key && EVP_PKEY_is_a(key, "RSA") && EVP_PKEY_get_bits(key) == 2048) {
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(out, key);
        char* data = nullptr;
        long n = BIO_get_mem_data(out, &data);
        pem.assign(data, static_cast<size_t>(n));
        BIO_free(out);
        if (!pem.empty() && pem.back() == '\n') pem.pop_back();
    }
    EVP_PKEY_free(key);
    ERR_clear_error();
    return pem;
}

std::string PemOfNewKey(int bits, bool publicOnly)
{
    EVP_PKEY* key = EVP_RSA_gen(bits);
    BIO* out = BIO_new(BIO_s_mem());
    if (publicOnly) PEM_write_bio_PUBKEY(out, key);
    else PEM_write_bio_PrivateKey_traditional(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long n = BIO_get_mem_data(out, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(out);
    EVP_PKEY_free(key);
    return pem;
}

TEST(RemoteKey, FirstStartWritesAKeyThatLaterStartsKeep)
{
    std::u16string folder = FreshFolder(u"first");
    std::u16string path = RemoteKeyFilePath(folder);
    ASSERT_EQ(open_private_key(folder), 0);
    EXPECT_NE(g_PrivateKeyContext, nullptr);
    std::string text = ReadFileText(path);
    EXPECT_EQ(text.rfind("-----BEGIN RSA PRIVATE KEY-----\n", 0), 0u);  // PKCS #1 form
    std::string pem = RemotePublicKeyText();
    EXPECT_EQ(pem.size(), 450u);
    EXPECT_EQ(pem.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
    EXPECT_EQ(pem, PublicKeyOfFile(path));

    ASSERT_EQ(open_private_key(folder), 0);
    EXPECT_EQ(RemotePublicKeyText(), pem);
    EXPECT_EQ(ReadFileText(path), text);
    close_private_key();
}

TEST(RemoteKey, KeyFileIsForTheProgramsUserOnly)
{
    std::u16string folder = FreshFolder(u"acl");
    std::u16string path = RemoteKeyFilePath(folder);
    ASSERT_EQ(open_private_key(folder), 0);
    close_private_key();

    HANDLE token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    alignas(TOKEN_USER) unsigned char user[256];
    DWORD n;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof user, &n));
    CloseHandle(token);
    PSID self = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    PSID system = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(u"S-1-5-18", &system));

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &sd),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr);
    for (DWORD i = 0; i < dacl->AceCount; i++) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        PSID sid = &ace->SidStart;
        // Wine reports the system account beside the owner.
        EXPECT_TRUE(EqualSid(sid, self) || EqualSid(sid, system)) << "ACE " << i;
    }
    LocalFree(sd);
    LocalFree(system);

    std::string unixPath = UnixPath(path);
    if (!unixPath.empty()) {
        struct stat st;
        ASSERT_EQ(stat(unixPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST(RemoteKey, DamagedKeyFileIsReplaced)
{
    std::string full = PemOfNewKey(2048, false);
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"not PEM", "this is no key\n"},
        {"cut in half", full.substr(0, full.size() / 2)},
        {"one letter changed", full.substr(0, 100) + (full[100] == 'A' ? "B" : "A") + full.substr(101)},
        {"a 1024-bit key", PemOfNewKey(1024, false)},
        {"a public key only", PemOfNewKey(2048, true)},
    };
    std::u16string folder = FreshFolder(u"damaged");
    std::u16string path = RemoteKeyFilePath(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(path, c.content);
        ASSERT_EQ(open_private_key(folder), 0);
        EXPECT_NE(ReadFileText(path), c.content);
        EXPECT_EQ(RemotePublicKeyText(), PublicKeyOfFile(path));
        EXPECT_EQ(RemotePublicKeyText().size(), 450u);
    }
    close_private_key();
}

using ServiceKeyTest = RemoteServiceTest;

TEST_F(ServiceKeyTest, HelloCarriesTheInstallationKeyAndADamagedFileIsReplaced)
{
    phone::PhoneClient client;
    ASSERT_TRUE(client.Connect(SessionPort(), kReplyWaitMs));
    EXPECT_EQ(client.HelloPublicKey(), PublicKeyOfFile(RemoteKeyFilePath(SharedKeyFolder())));
    client.Close();

    std::u16string folder = FreshFolder(u"service");
    WriteFileText(RemoteKeyFilePath(folder), "-----BEGIN RSA PRIVATE KEY-----\ngarbage\n");
    Restart(RemoteLimits(), folder);
    ASSERT_TRUE(Keyed(client));
    EXPECT_EQ(client.HelloPublicKey(), PublicKeyOfFile(RemoteKeyFilePath(folder)));
}

}  // namespace
}  // namespace remotetest
