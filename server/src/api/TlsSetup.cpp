/*
 * Supplies the TLS server context from a PEM certificate and key below the data directory,
 * creating both when either cannot be read. A new pair consists of a P-256 key and a certificate
 * signed with that same key. It is written to disk and then loaded back, so new and existing pairs
 * take the same path and the same checks. Any failure to create or load them ends in a null
 * context.
 */
#include "api/TlsSetup.h"

#include "core/ServerLog.h"

#include <cstdio>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {

bool addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject, as it signs itself. The "hash" key identifier is
    // computed from the subject's public key, so the key must be set before extensions are added.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    // X509_add_ext() stores a copy, so the extension is freed here whether or not it was added.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

X509* makeCertificate(EVP_PKEY* key)
{
    X509* cert = X509_new();
    if (!cert) return nullptr;
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(time(nullptr)));
    // Starting an hour in the past lets clients whose clock runs slightly behind accept a fresh
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Tessaly local server"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // Signing comes last because the signature covers the names and extensions. Clients check the
    // host against the alternative names, so reaching the server by another name or address fails
    // that check. X509_sign() returns the signature size, hence the test for more than 0.
    bool ok = addExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
        addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
        addExtension(cert, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1") &&
        addExtension(cert, NID_subject_key_identifier, "hash") &&
        X509_sign(cert, key, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

bool writeKey(EVP_PKEY* key, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    // The mode is set before the key bytes go in; setting it after the write would leave them for
    // a while under the wider default mode.
    fchmod(fileno(file), 0600);
    bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose() stands first so that it runs even after a failed write. Its result matters too, as
    // buffered data may fail to reach the disk only then.
    return fclose(file) == 0 && ok;
}

bool writeCert(X509* cert, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = PEM_write_X509(file, cert) == 1;
    return fclose(file) == 0 && ok;
}

} // namespace

std::string TlsSetup::certPath(const std::string& dataDir)
{
    return dataDir + "/tls/server-cert.pem";
}

std::string TlsSetup::keyPath(const std::string& dataDir)
{
    return dataDir + "/tls/server-key.pem";
}

bool TlsSetup::generate(const std::string& certFile, const std::string& keyFile)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) return false;
    X509* cert = makeCertificate(key);
    // A null certificate stops the chain before either file is touched, and X509_free() accepts
    // null.
    bool ok = cert && writeKey(key, keyFile) && writeCert(cert, certFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

SSL_CTX* TlsSetup::createServerContext(const std::string& dataDir)
{
    std::string cert = certPath(dataDir), key = keyPath(dataDir);
    // The result is ignored because the directory usually exists already. Only this last level is
    // created; if it is missing after all, writing the files fails below.
    mkdir((dataDir + "/tls").c_str(), 0700);
    // One unreadable file replaces both, since a new key would not match the old certificate.
    // Clients that trust the old certificate then need the new one.
    if (access(cert.c_str(), R_OK) != 0 || access(key.c_str(), R_OK) != 0) {
        if (!generate(cert, key)) {
            SLOG_ERROR("cannot generate the TLS certificate in %s/tls", dataDir.c_str());
            return nullptr;
        }
        SLOG_INFO("generated a self-signed certificate: %s", cert.c_str());
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // The last check catches a key that does not belong to the certificate. On success the caller
    // receives the context and its reference.
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        SLOG_ERROR("cannot load the TLS certificate %s", cert.c_str());
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace server
