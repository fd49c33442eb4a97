/*
 * Hashes the text in one call and writes each byte as two digits, high half first, so 0x3F gives
 * 3f; a failed digest gives an empty string.
 */
#include "Http/Md5Digest.h"

#include <openssl/evp.h>

std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nLength = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &nLength, EVP_md5(), nullptr) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < nLength; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}
