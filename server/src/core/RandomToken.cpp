/*
 * Turns OpenSSL's random bytes and SHA-256 digests into lower-case hexadecimal text.
 */
#include "core/RandomToken.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace server {
namespace {
std::string toHex(const unsigned char* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}
} // namespace

std::string RandomToken::hex(int bytes)
{
    std::vector<unsigned char> data(static_cast<size_t>(bytes));
    // A failed generator gives an empty string, never a weaker token, so callers can recognise the
    // failure by the length.
    if (RAND_bytes(data.data(), bytes) != 1) return std::string();
    return toHex(data.data(), data.size());
}

std::string RandomToken::sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Sets size to 32, so the result has 64 characters.
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    return toHex(digest, size);
}

} // namespace server
