/*
 * Builds a small X.509 hierarchy in memory with OpenSSL. The constructor makes a self-signed root,
 * Emitir issues certificates signed with the root's key, PKCS12 packs one of those with its key
 * and the root, and GravarPEM writes the root's certificate alone. Each certificate begins
 * unsigned in novoCertificado; its caller adds extensions and signs last, because the signature
 * covers them.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <string>
#include <utility>


// A throwaway certificate authority made at test time; it issues the peer's server certificate
// and the companies' client certificates. No key of it outlives the test run.
class TACTeste
{
public:
    explicit TACTeste(const std::string& Nome) : nome(Nome)
    {
        chave = EVP_EC_gen("P-256");
        cert = novoCertificado(Nome, chave, nullptr, nullptr, 1);
        // Without CA:TRUE a verifier refuses this certificate as an issuer. The value needs no
        // issuer or subject data, so the context can be null.
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, nullptr, NID_basic_constraints, "critical,CA:TRUE");
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
        X509_sign(cert, chave, EVP_sha256());
    }
    ~TACTeste()
    {
        X509_free(cert);
        EVP_PKEY_free(chave);
    }
    // The destructor frees both raw pointers, so a copy would free them twice.
    TACTeste(const TACTeste&) = delete;
    TACTeste& operator=(const TACTeste&) = delete;

    struct TEmitido
    {
        X509* cert = nullptr;
        EVP_PKEY* chave = nullptr;
        TEmitido() = default;
        // The source is left with null pointers, which the OpenSSL free functions accept, so its
        // destructor does nothing.
        TEmitido(TEmitido&& o) noexcept : cert(std::exchange(o.cert, nullptr)), chave(std::exchange(o.chave, nullptr)) {}
        ~TEmitido()
        {
            X509_free(cert);
            EVP_PKEY_free(chave);
        }
    };

    // A server certificate for that host name (an IP address or a DNS name), or a client one
    // when Host is empty. RSA for clients: the same certificate signs batches.
    TEmitido Emitir(const std::string& CN, const std::string& Host, long Serie) const
    {
        TEmitido r;
        r.chave = Host.empty() ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
        r.cert = novoCertificado(CN, r.chave, cert, nullptr, Serie);
        if (!Host.empty()) {
            const bool ip = Host.find_first_not_of("0123456789.") == std::string::npos;
            const std::string san = (ip ? "IP:" : "DNS:") + Host;
            X509V3_CTX ctx;
            X509V3_set_ctx(&ctx, cert, r.cert, nullptr, nullptr, 0);
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san.c_str());
            X509_add_ext(r.cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // chave here is the authority's key; r.chave only supplied the public key inside the
        // certificate.
        X509_sign(r.cert, chave, EVP_sha256());
        return r;
    }

    // The certificate and its key as the PKCS#12 file a company imports.
    QByteArray PKCS12(const TEmitido& e, const char* senha) const
    {
        STACK_OF(X509)* cadeia = sk_X509_new_null();
        // The push takes no reference and sk_X509_free releases just the stack, so cert stays
        // owned by the authority.
        sk_X509_push(cadeia, cert);
        ::PKCS12* p12 = PKCS12_create(senha, "empresa", e.chave, e.cert, cadeia, 0, 0, 0, 0, 0);
        sk_X509_free(cadeia);
        // Starting from null makes i2d_PKCS12 allocate the buffer, which is copied into r before
        // being freed.
        unsigned char* dados = nullptr;
        const int n = i2d_PKCS12(p12, &dados);
        QByteArray r(reinterpret_cast<const char*>(dados), n);
        OPENSSL_free(dados);
        PKCS12_free(p12);
        return r;
    }

    void GravarPEM(const QString& Arquivo) const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* d = nullptr;
        // d points into the BIO's own memory, so the BIO must live until the write is done.
        const long n = BIO_get_mem_data(bio, &d);
        QFile f(Arquivo);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(d, n);
        BIO_free(bio);
    }

    std::string nome;
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;

private:
    static X509* novoCertificado(const std::string& CN, EVP_PKEY* chave, X509* emissor, EVP_PKEY*, long serie)
    {
        X509* c = X509_new();
        // Versions count from zero: 2 means X.509 v3, which extensions require.
        X509_set_version(c, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(c), serie);
        // Starting an hour back tolerates clocks that differ slightly.
        X509_gmtime_adj(X509_getm_notBefore(c), -3600);
        X509_gmtime_adj(X509_getm_notAfter(c), 2 * 86400);
        X509_set_pubkey(c, chave);
        X509_NAME* n = X509_get_subject_name(c);
        X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(CN.c_str()), -1, -1, 0);
        // With no issuer the subject names itself, which makes the root self-issued.
        X509_set_issuer_name(c, emissor ? X509_get_subject_name(emissor) : n);
        return c;
    }
};
