/*
 * Builds, with the openssl program, a throwaway certificate authority and a company certificate
 * signed by it, then lets tests load that certificate or have xmlsec1 check a signature against
 * the authority. The constructor does the issuing and reports through ok, which has to be read
 * before the other methods are relied on. The generated files share one temporary folder, so
 * semChave and vencido can start from the request, key and certificate left there. certificados()
 * hands out one shared instance.
 */
#pragma once

#include "nfse/NFEAssinadorXML.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace certificadosteste {
using namespace Qt::StringLiterals;

// A throwaway authority and a company certificate it issued, as a PKCS#12 file with a password.
class TCertificadosTeste
{
public:
    TCertificadosTeste()
    {
        if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty())
            return;
        const auto p = [this](const QStringList& args) { return rodar(u"openssl"_s, args); };
        // The && chain stops at the first failing step and leaves ok false. The order matters: the
        // request is signed with the authority's key, and the PKCS#12 file packs the resulting
        // certificate. -nodes leaves the keys unencrypted, so no step waits for a passphrase.
        ok = p({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, arq(u"ca.key"_s), u"-out"_s,
                arq(u"ca.pem"_s), u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=AC de Teste"_s}) &&
             p({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, arq(u"empresa.key"_s), u"-out"_s,
                arq(u"empresa.csr"_s), u"-subj"_s, u"/CN=Agencia Central:11222333000181"_s}) &&
             p({u"x509"_s, u"-req"_s, u"-in"_s, arq(u"empresa.csr"_s), u"-CA"_s, arq(u"ca.pem"_s), u"-CAkey"_s,
                arq(u"ca.key"_s), u"-CAcreateserial"_s, u"-out"_s, arq(u"empresa.pem"_s), u"-days"_s, u"2"_s}) &&
             p({u"pkcs12"_s, u"-export"_s, u"-inkey"_s, arq(u"empresa.key"_s), u"-in"_s, arq(u"empresa.pem"_s), u"-out"_s,
                arq(u"empresa.pfx"_s), u"-passout"_s, u"pass:senha-teste"_s});
    }

    QString arq(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    TCertificadoAssinatura certificado() const
    {
        QFile f(arq(u"empresa.pfx"_s));
        f.open(QIODevice::ReadOnly);
        return {f.readAll(), u"senha-teste"_s};
    }
    // xmlsec1 checks the signature of that place in the document against the authority.
    bool verificar(const QString& xml, int indiceAssinatura) const
    {
        QFile f(arq(u"assinado.xml"_s));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(xml.toUtf8());
        f.close();
        // The id-attr options name the ID attributes, in both spellings, so that references to
        // InfRps or LoteRps resolve. XPath positions start at 1: an indiceAssinatura of 2 picks
        // the second Signature in document order.
        return rodar(u"xmlsec1"_s, {u"--verify"_s, u"--trusted-pem"_s, arq(u"ca.pem"_s), u"--id-attr:Id"_s, u"InfRps"_s,
                                    u"--id-attr:Id"_s, u"LoteRps"_s, u"--id-attr:id"_s, u"InfRps"_s, u"--node-xpath"_s,
                                    u"(//*[local-name()='Signature'])[%1]"_s.arg(indiceAssinatura), arq(u"assinado.xml"_s)});
    }

    // The company's certificate without its key, and one already expired, as PKCS#12 files.
    QString semChave() const
    {
        rodar(u"openssl"_s, {u"pkcs12"_s, u"-export"_s, u"-nokeys"_s, u"-in"_s, arq(u"empresa.pem"_s), u"-out"_s,
                              arq(u"semchave.pfx"_s), u"-passout"_s, u"pass:senha-teste"_s});
        return arq(u"semchave.pfx"_s);
    }
    QString vencido() const
    {
        // -days -1 asks for an end date one day before the signing moment, for the same company
        // request and key.
        rodar(u"openssl"_s, {u"x509"_s, u"-req"_s, u"-in"_s, arq(u"empresa.csr"_s), u"-CA"_s, arq(u"ca.pem"_s), u"-CAkey"_s,
                              arq(u"ca.key"_s), u"-CAcreateserial"_s, u"-out"_s, arq(u"vencido.pem"_s), u"-days"_s, u"-1"_s});
        rodar(u"openssl"_s, {u"pkcs12"_s, u"-export"_s, u"-inkey"_s, arq(u"empresa.key"_s), u"-in"_s, arq(u"vencido.pem"_s),
                              u"-out"_s, arq(u"vencido.pfx"_s), u"-passout"_s, u"pass:senha-teste"_s});
        return arq(u"vencido.pfx"_s);
    }

    bool ok = false;

private:
    bool rodar(const QString& programa, const QStringList& args) const
    {
        // False also when the program cannot start or runs past 60 seconds, since waitForFinished
        // fails then.
        QProcess p;
        p.start(programa, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir pasta;
};

inline const TCertificadosTeste& certificados()
{
    // Built on the first call and destroyed at program exit, when QTemporaryDir removes the
    // folder.
    static const TCertificadosTeste c;
    return c;
}

} // namespace certificadosteste

using certificadosteste::certificados;
