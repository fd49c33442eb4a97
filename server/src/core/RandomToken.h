#pragma once
#include <string>

namespace server {

// Unguessable names and secrets: random bytes from the system's cryptographic generator.
class RandomToken {
public:
    // 2 * bytes lower-case hexadecimal characters.
    static std::string hex(int bytes);
    // SHA-256 of text as hexadecimal: what is stored in place of a secret.
    static std::string sha256Hex(const std::string& text);
};

} // namespace server
