#pragma once

#include <openssl/ssl.h>

#include <string>

// A throw-away self-signed certificate for 127.0.0.1/localhost, written as PEM into the given
// folder so a client can trust it as its CA file.
class TestCertificate {
public:
    explicit TestCertificate(const std::string& strDir);
    ~TestCertificate();

    bool isValid() const { return m_pKey && m_pCert && !m_strCertFile.empty(); }
    EVP_PKEY* getKey() const { return m_pKey; }
    X509* getCert() const { return m_pCert; }
    const std::string& getCertFile() const { return m_strCertFile; }

private:
    bool build();
    bool writeCertFile(const std::string& strDir);

    EVP_PKEY* m_pKey = nullptr;
    X509* m_pCert = nullptr;
    std::string m_strCertFile;
};
