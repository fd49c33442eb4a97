// Which URLs a peer may make the client download, and how much: only http(s) from the API
// server's host (or, for avatars, the configured avatar host), within a size limit and of the
// expected content type. A peer could otherwise point the client at any host, learn its
// address, or fill its memory.
#pragma once

#include <cstddef>
#include <string>

class FetchPolicy {
public:
    enum class Kind { VOICE, AVATAR };

    static constexpr std::size_t VOICE_MAX_BYTES = 2u << 20;
    static constexpr std::size_t AVATAR_MAX_BYTES = 1u << 20;

    static std::size_t maxBytes(Kind eKind);
    // True for an http(s) URL whose host (and port) is the API server's, or for an avatar the
    // configured avatar host.
    static bool isAllowedUrl(Kind eKind, const std::string& strUrl);
    // True when the answer's Content-Type suits the kind (parameters and case ignored): audio
    // or application/octet-stream for voice, an image for avatars.
    static bool isAllowedType(Kind eKind, const std::string& strContentType);
    // "host:port" of an http(s) URL in lower case (the scheme's port when none is given);
    // empty when it is no http(s) URL.
    static std::string authorityOf(const std::string& strUrl);
};
