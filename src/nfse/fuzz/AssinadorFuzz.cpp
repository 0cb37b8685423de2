#include "data/ValidationError.h"
#include "nfse/NFEAssinadorXML.h"

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdint>

namespace {

// A throwaway key and certificate, made once, as the PKCS#12 file a company would import.
QByteArray certificadoFuzz()
{
    static const QByteArray pfx = [] {
        EVP_PKEY* chave = EVP_RSA_gen(1024);
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, chave);
        X509_NAME* nome = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Fuzz"), -1, -1, 0);
        X509_set_issuer_name(cert, nome);
        X509_sign(cert, chave, EVP_sha256());
        PKCS12* p12 = PKCS12_create("fuzz", "fuzz", chave, cert, nullptr, 0, 0, 0, 0, 0);
        unsigned char* dados = nullptr;
        const int n = i2d_PKCS12(p12, &dados);
        QByteArray r(reinterpret_cast<const char*>(dados), n);
        OPENSSL_free(dados);
        PKCS12_free(p12);
        X509_free(cert);
        EVP_PKEY_free(chave);
        return r;
    }();
    return pfx;
}

} // namespace

// A batch text as the user left it: it is signed, or refused with the signer's message; anything
// else coming out is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TNFEAssinadorXML assinador([] { return TCertificadoAssinatura{certificadoFuzz(), QStringLiteral("fuzz")}; });
    for (const QString& tag : {QStringLiteral("InfRps"), QStringLiteral("LoteRps"), QString()}) {
        try {
            if (tag.isEmpty())
                assinador.AssinarXML(texto);
            else
                assinador.AssinarTag(texto, tag);
        } catch (const EValidationError&) {
        }
    }
    return 0;
}
