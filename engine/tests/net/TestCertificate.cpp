/*
 * Builds a P-256 key and a certificate signed with it, then saves the certificate alone as PEM; a
 * failure at either step leaves the file name empty, which makes isValid() false.
 */
#include "TestCertificate.h"

#include <openssl/x509v3.h>

#include <cstdio>

namespace {

bool addExtension(X509* pCert, int nId, const char* pszValue)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate because it signs itself.
    X509V3_set_ctx(&ctx, pCert, pCert, nullptr, nullptr, 0);
    X509_EXTENSION* pExt = X509V3_EXT_conf_nid(nullptr, &ctx, nId, pszValue);
    if (!pExt) return false;
    bool bOk = X509_add_ext(pCert, pExt, -1) == 1;
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(pExt);
    return bOk;
}

} // namespace

TestCertificate::TestCertificate(const std::string& strDir)
{
    if (!build() || !writeCertFile(strDir)) m_strCertFile.clear();
}

TestCertificate::~TestCertificate()
{
    X509_free(m_pCert);
    EVP_PKEY_free(m_pKey);
}

bool TestCertificate::build()
{
    m_pKey = EVP_EC_gen("P-256");
    m_pCert = X509_new();
    if (!m_pKey || !m_pCert) return false;
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(m_pCert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_pCert), 1);
    // Valid from an hour ago until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(m_pCert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(m_pCert), 86400);
    X509_set_pubkey(m_pCert, m_pKey);
    X509_NAME* pName = X509_get_subject_name(m_pCert);
    X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(m_pCert, pName);
    // Signing comes last because the signature covers the names, dates and extensions set before
    // it.
    return addExtension(m_pCert, NID_basic_constraints, "critical,CA:TRUE") &&
        addExtension(m_pCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
        X509_sign(m_pCert, m_pKey, EVP_sha256()) > 0;
}

bool TestCertificate::writeCertFile(const std::string& strDir)
{
    // The name is appended as is, so strDir must end with a slash.
    std::string strFile = strDir + "ca.pem";
    FILE* pFile = std::fopen(strFile.c_str(), "w");
    if (!pFile) return false;
    bool bOk = PEM_write_X509(pFile, m_pCert) == 1;
    std::fclose(pFile);
    if (bOk) m_strCertFile = strFile;
    return bOk;
}
