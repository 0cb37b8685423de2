#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The company's certificate for one signature: a PKCS#12 file's bytes and its password.
struct TCertificadoAssinatura
{
    QByteArray PKCS12;
    QString Senha;
};

// Signs batch XML with the company's certificate: enveloped XML-DSig, C14N 1.0, SHA-1 digests,
// RSA-SHA1, the certificate in KeyInfo/X509Data.
class TNFEBaseAssinadorXML
{
public:
    virtual ~TNFEBaseAssinadorXML() = default;

    // Every element of that name signed by its "Id" (or "id"; the whole document, URI "", without
    // one), each Signature the element's next sibling.
    virtual QString AssinarTag(const QString& XML, const QString& Tag) = 0;
    // The whole document, URI "", the Signature last in the root.
    virtual QString AssinarXML(const QString& XML) = 0;
};

class TNFEAssinadorXML : public TNFEBaseAssinadorXML
{
public:
    // The certificate is asked for at the first signature only; a signer that never signs never
    // opens the store.
    explicit TNFEAssinadorXML(std::function<TCertificadoAssinatura()> Certificado);
    ~TNFEAssinadorXML() override;

    // A text not well formed, already signed there, or a certificate that does not load: "Erro ao
    // assinar o lote: %s".
    QString AssinarTag(const QString& XML, const QString& Tag) override;
    QString AssinarXML(const QString& XML) override;

private:
    QString assinar(const QString& XML, const QString& Tag);
    const TCertificadoAssinatura& certificado();

    std::function<TCertificadoAssinatura()> FObterCertificado;
    TCertificadoAssinatura FCertificado;
    bool FCertificadoLido = false;
    // The key read from the certificate at the first signature: a batch signed RPS by RPS
    // would otherwise read the PKCS#12 file once per RPS.
    struct TChave;
    std::unique_ptr<TChave> FChave;
};
