// SHA-256 with OpenSSL's digest interface (EVP).
#include <openssl/evp.h>

#include <memory>

#include "file_sha256.h"

namespace fc14tool {

namespace {

// Frees the context on each way out of the digest, the early failure included.
struct DigestFreer {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

bool DigestSha256(const std::function<std::size_t(unsigned char* into, std::size_t count)>& read,
                  std::array<unsigned char, 32>& digest) {
    const std::unique_ptr<EVP_MD_CTX, DigestFreer> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return false;
    }
    std::array<unsigned char, 65536> block;
    // Only a count of zero ends the input; a short piece is hashed and reading goes on, so 70000
    // bytes may come as 65536, 4464, then 0.
    for (std::size_t got = 0; (got = read(block.data(), block.size())) > 0;) {
        EVP_DigestUpdate(context.get(), block.data(), got);
    }
    unsigned int size = 0;
    // SHA-256 gives 32 bytes, which fill the array exactly.
    return EVP_DigestFinal_ex(context.get(), digest.data(), &size) == 1 && size == digest.size();
}

}  // namespace fc14tool
