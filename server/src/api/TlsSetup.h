#pragma once
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace server {

// The HTTPS side's certificate: a self-signed one for localhost and 127.0.0.1, generated on
// first start as DIR/tls/server-cert.pem (the file a client's CA-file setting names) with its
// key in DIR/tls/server-key.pem (readable by the owner only).
class TlsSetup {
public:
    static std::string certPath(const std::string& dataDir);
    static std::string keyPath(const std::string& dataDir);
    // Loads or first generates the pair; a server context for it, or null (logged).
    static SSL_CTX* createServerContext(const std::string& dataDir);

private:
    static bool generate(const std::string& certFile, const std::string& keyFile);
};

} // namespace server
