#pragma once

#include "nfse/NFEAssinadorXML.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include <openssl/types.h>

class ICredentialStore;

// One company certificate kept by the program.
struct TCertificadoInfo
{
    QString Arquivo; // file name inside the store's folder
    QString Assunto;
    QString Emissor;
    QString Serie;
    QDateTime ValidoDe, ValidoAte;
};

// The company certificates, in place of the system's certificate store: PKCS#12 files kept in the
// folder "Certificados" of the application-data folder, each password in the credential store
// (never in a file). Extra trusted authorities are the PEM files of its subfolder "Autoridades".
class TRepositorioCertificados
{
public:
    TRepositorioCertificados(QString Pasta, std::shared_ptr<ICredentialStore> Credenciais);

    // The default folder: "Certificados" of the application-data folder.
    static QString PastaPadrao();

    // Copies the file in after checking it opens with the password, holds a private key, is
    // within its validity and chains to a trusted authority; otherwise "Certificado digital
    // inválido: %s" and nothing is kept.
    TCertificadoInfo Importar(const QString& ArquivoPKCS12, const QString& Senha);
    QList<TCertificadoInfo> Listar() const;
    void Remover(const QString& Arquivo);
    // The file's bytes and its password, for a signature.
    TCertificadoAssinatura Carregar(const QString& Arquivo) const;
    // The certificate of this run: the one remembered, else the only one, else the chooser's pick;
    // "Nenhum certificado digital foi importado." with none.
    TCertificadoAssinatura CertificadoDaSessao();
    void EsquecerCertificadoDaSessao() { FLembrado.clear(); }

    QString PastaAutoridades() const;

    // Picks one of several (an empty text cancels: EAbort).
    std::function<QString(const QList<TCertificadoInfo>&)> OnEscolherCertificado;

    // Reads a PKCS#12 file's certificate; the reason it cannot be used, empty when it can. With a
    // folder of authorities it must also chain to one of those or of the system.
    // A certificate's name as the store shows subjects and issuers (RFC 2253).
    static QString NomeDistinto(const X509_NAME* Nome);

    static QString Verificar(const QByteArray& Dados, const QString& Senha, TCertificadoInfo* Info = nullptr,
                             const QString& PastaAutoridades = QString());

private:
    QString alvoCredencial(const QString& Arquivo) const;

    QString FPasta;
    std::shared_ptr<ICredentialStore> FCredenciais;
    QString FLembrado;
};
