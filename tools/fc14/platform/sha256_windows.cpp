// SHA-256 with the system's CryptoAPI (advapi32, on every Windows; SHA-256 from its AES
// provider): the Windows build has no other library for it.
#include <windows.h>
// wincrypt.h needs the types of windows.h first.
#include <wincrypt.h>

#include "file_sha256.h"

namespace fc14tool {

bool DigestSha256(const std::function<std::size_t(unsigned char* into, std::size_t count)>& read,
                  std::array<unsigned char, 32>& digest) {
    HCRYPTPROV provider = 0;
    if (CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) == 0) {
        return false;
    }
    HCRYPTHASH hash = 0;
    bool digested = CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash) != 0;
    if (digested) {
        std::array<unsigned char, 65536> block;
        for (std::size_t got = 0; digested && (got = read(block.data(), block.size())) > 0;) {
            digested = CryptHashData(hash, block.data(), static_cast<DWORD>(got), 0) != 0;
        }
        DWORD size = static_cast<DWORD>(digest.size());
        digested = digested && CryptGetHashParam(hash, HP_HASHVAL, digest.data(), &size, 0) != 0 &&
                   size == digest.size();
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
    return digested;
}

}  // namespace fc14tool
