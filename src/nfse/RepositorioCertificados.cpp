/*
 * Keeps company certificates as PKCS#12 files in one folder, with each password in the credential
 * store under a name derived from the file's. An import checks the file, stores the password and
 * then writes the file; listing and loading join the two halves again. The same check serves both
 * import and listing, but only the import asks for a chain to a known authority. The choice for
 * the run is remembered as a file name, and the contents are read again at each use.
 */
#include "nfse/RepositorioCertificados.h"

#include "data/ParamManager.h"
#include "data/SecureString.h"
#include "data/ValidationError.h"
#include "forms/CredentialStoreIntf.h"
#include "platform/DataSetTypes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/pem.h>

using namespace Qt::StringLiterals;

namespace {

// Gives a name as one line of text in RFC 2253 form. Clearing ASN1_STRFLGS_ESC_MSB keeps accented
// letters as UTF-8 instead of escapes such as \C3\A3. Issuers are matched as text against the
// names a server sends, so both sides must come from this function.
QString certNome(const X509_NAME* nome)
{
    if (!nome)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, nome, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* dados = nullptr;
    // The pointer leads into the BIO's own buffer, so the text has to be copied before BIO_free.
    const long n = BIO_get_mem_data(bio, &dados);
    const QString r = QString::fromUtf8(dados, int(n));
    BIO_free(bio);
    return r;
}

QDateTime certData(const ASN1_TIME* t)
{
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    // ASN1_TIME_to_tm counts years from 1900 and months from 0, in UTC: tm_year 130 with tm_mon 0
    // is January 2030. A missing or unreadable time has already returned an invalid QDateTime.
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                     Qt::UTC);
}

[[noreturn]] void certInvalido(const QString& motivo)
{
    throw EValidationError(u"Certificado digital inválido: %1"_s.arg(motivo));
}

} // namespace

TRepositorioCertificados::TRepositorioCertificados(QString Pasta, std::shared_ptr<ICredentialStore> Credenciais)
    : FPasta(std::move(Pasta)), FCredenciais(std::move(Credenciais))
{
}

QString TRepositorioCertificados::NomeDistinto(const X509_NAME* Nome) { return certNome(Nome); }

QString TRepositorioCertificados::PastaPadrao() { return QDir(GetParamManager().AppDataFolder()).filePath(u"Certificados"_s); }
QString TRepositorioCertificados::PastaAutoridades() const { return QDir(FPasta).filePath(u"Autoridades"_s); }

QString TRepositorioCertificados::Verificar(const QByteArray& Dados, const QString& Senha, TCertificadoInfo* Info,
                                           const QString& PastaAutoridades)
{
    BIO* bio = BIO_new_mem_buf(Dados.constData(), int(Dados.size()));
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12)
        return u"o arquivo não é um certificado PKCS#12."_s;
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    const QByteArray senha = Senha.toUtf8();
    const bool aberto = PKCS12_parse(p12, senha.constData(), &chave, &cert, &cadeia) == 1;
    PKCS12_free(p12);
    QString motivo;
    // The first reason found wins, and the order matters: the dates are read only once the
    // certificate is known to exist. X509_cmp_current_time is negative for a moment in the past,
    // so a negative notAfter means expired and a positive notBefore means not yet valid.
    if (!aberto)
        motivo = u"a senha não confere."_s;
    else if (!chave)
        motivo = u"o arquivo não contém a chave privada."_s;
    else if (!cert)
        motivo = u"o arquivo não contém o certificado."_s;
    else if (X509_cmp_current_time(X509_get0_notAfter(cert)) < 0)
        motivo = u"o certificado está vencido."_s;
    else if (X509_cmp_current_time(X509_get0_notBefore(cert)) > 0)
        motivo = u"o certificado ainda não é válido."_s;
    // A null folder, the default argument, skips the chain check; that is how Listar calls it.
    if (motivo.isEmpty() && !PastaAutoridades.isNull()) {
        // The system's authorities and the ones the user put in "Autoridades" (the Brazilian roots
        // are not in the system's bundle).
        X509_STORE* confiaveis = X509_STORE_new();
        X509_STORE_set_default_paths(confiaveis);
        for (const QString& pem : QDir(PastaAutoridades).entryList({u"*.pem"_s, u"*.crt"_s}, QDir::Files)) {
            const QByteArray caminho = QFile::encodeName(QDir(PastaAutoridades).filePath(pem));
            X509_STORE_load_file(confiaveis, caminho.constData());
        }
        X509_STORE_CTX* ctx = X509_STORE_CTX_new();
        // The certificates packed in the file are passed as untrusted: they can link the
        // certificate to an authority but cannot serve as the authority themselves.
        X509_STORE_CTX_init(ctx, confiaveis, cert, cadeia);
        if (X509_verify_cert(ctx) != 1)
            motivo = u"a autoridade certificadora não é reconhecida (%1)."_s.arg(
                QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx))));
        X509_STORE_CTX_free(ctx);
        X509_STORE_free(confiaveis);
    }
    // Info is written only on success, so a caller's record stays as it was when a reason is
    // returned.
    if (motivo.isEmpty() && Info) {
        Info->Assunto = certNome(X509_get_subject_name(cert));
        Info->Emissor = certNome(X509_get_issuer_name(cert));
        BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
        char* hex = BN_bn2hex(bn);
        Info->Serie = QString::fromLatin1(hex);
        OPENSSL_free(hex);
        BN_free(bn);
        Info->ValidoDe = certData(X509_get0_notBefore(cert));
        Info->ValidoAte = certData(X509_get0_notAfter(cert));
    }
    // Every path after the parse ends here, and these calls accept null, so a file that failed to
    // open needs no branch of its own.
    EVP_PKEY_free(chave);
    X509_free(cert);
    sk_X509_pop_free(cadeia, X509_free);
    return motivo;
}

// Writing, reading and deleting a password all build the key here; a different prefix would leave
// passwords already stored out of reach.
QString TRepositorioCertificados::alvoCredencial(const QString& Arquivo) const
{
    return u"ZinvoClient/Certificado/"_s + Arquivo;
}

TCertificadoInfo TRepositorioCertificados::Importar(const QString& ArquivoPKCS12, const QString& Senha)
{
    QFile entrada(ArquivoPKCS12);
    if (!entrada.open(QIODevice::ReadOnly))
        certInvalido(u"o arquivo %1 não pôde ser lido."_s.arg(ArquivoPKCS12));
    const QByteArray dados = entrada.readAll();
    TCertificadoInfo info;
    const QString motivo = Verificar(dados, Senha, &info, PastaAutoridades());
    if (!motivo.isEmpty())
        certInvalido(motivo);
    // Named by its content: importing the same file again replaces it.
    info.Arquivo = QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex().left(32)) +
                   u".pfx"_s;
    if (!QDir().mkpath(FPasta))
        certInvalido(u"a pasta %1 não pôde ser criada."_s.arg(FPasta));
    // The password goes first and is taken back if the file cannot be written, so a failed import
    // does not leave a file without its password.
    const TCredentialStoreResult r = FCredenciais->Write(alvoCredencial(info.Arquivo), *NewSecureString(info.Assunto),
                                                         *NewSecureString(Senha));
    if (!r.Ok())
        certInvalido(r.Error);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write leaves an earlier copy intact.
    QSaveFile saida(QDir(FPasta).filePath(info.Arquivo));
    if (!saida.open(QIODevice::WriteOnly) || saida.write(dados) != dados.size() || !saida.commit()) {
        FCredenciais->Delete(alvoCredencial(info.Arquivo));
        certInvalido(u"o arquivo não pôde ser gravado em %1."_s.arg(FPasta));
    }
    return info;
}

// Opens each file with its stored password and checks it again, so a certificate that has expired
// since its import drops out of the list without being deleted.
QList<TCertificadoInfo> TRepositorioCertificados::Listar() const
{
    QList<TCertificadoInfo> r;
    for (const QString& nome : QDir(FPasta).entryList({u"*.pfx"_s}, QDir::Files, QDir::Name)) {
        try {
            const TCertificadoAssinatura c = Carregar(nome);
            TCertificadoInfo info;
            if (Verificar(c.PKCS12, c.Senha, &info).isEmpty()) {
                info.Arquivo = nome;
                r << info;
            }
        } catch (const EValidationError&) {
            // A file whose password is gone is not offered.
        }
    }
    return r;
}

void TRepositorioCertificados::Remover(const QString& Arquivo)
{
    QFile::remove(QDir(FPasta).filePath(QFileInfo(Arquivo).fileName()));
    FCredenciais->Delete(alvoCredencial(QFileInfo(Arquivo).fileName()));
    if (FLembrado == Arquivo)
        FLembrado.clear();
}

TCertificadoAssinatura TRepositorioCertificados::Carregar(const QString& Arquivo) const
{
    const QString nome = QFileInfo(Arquivo).fileName(); // never outside the folder
    QFile f(QDir(FPasta).filePath(nome));
    if (!f.open(QIODevice::ReadOnly))
        certInvalido(u"o arquivo %1 não foi encontrado."_s.arg(nome));
    std::shared_ptr<ISecureString> usuario, senha;
    const TCredentialStoreResult r = FCredenciais->Read(alvoCredencial(nome), usuario, senha);
    if (!r.Ok() || !senha)
        certInvalido(u"a senha do certificado %1 não foi encontrada."_s.arg(nome));
    return {f.readAll(), senha->Data()};
}

// One usable certificate is taken without asking; with several, the chooser decides and its answer
// holds until it is forgotten or the file is removed.
TCertificadoAssinatura TRepositorioCertificados::CertificadoDaSessao()
{
    if (FLembrado.isEmpty()) {
        const QList<TCertificadoInfo> lista = Listar();
        if (lista.isEmpty())
            throw EValidationError(u"Nenhum certificado digital foi importado."_s);
        if (lista.size() == 1) {
            FLembrado = lista.first().Arquivo;
        } else {
            const QString escolhido = OnEscolherCertificado ? OnEscolherCertificado(lista) : QString();
            // A cancelled choice raises EAbort, which TWebServiceUtils::ProtegerChamadaWS passes
            // on without turning it into a web service error.
            if (escolhido.isEmpty())
                throw EAbort(QString());
            FLembrado = escolhido;
        }
    }
    return Carregar(FLembrado);
}
