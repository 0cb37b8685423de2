#include "nfse/NFEAssinadorXML.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A throwaway authority and a company certificate it issued, as a PKCS#12 file with a password.
class TCertificadosTeste
{
public:
    TCertificadosTeste()
    {
        if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty())
            return;
        const auto p = [this](const QStringList& args) { return rodar(u"openssl"_s, args); };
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
        return rodar(u"xmlsec1"_s, {u"--verify"_s, u"--trusted-pem"_s, arq(u"ca.pem"_s), u"--id-attr:Id"_s, u"InfRps"_s,
                                    u"--id-attr:Id"_s, u"LoteRps"_s, u"--node-xpath"_s,
                                    u"(//*[local-name()='Signature'])[%1]"_s.arg(indiceAssinatura), arq(u"assinado.xml"_s)});
    }

    bool ok = false;

private:
    bool rodar(const QString& programa, const QStringList& args) const
    {
        QProcess p;
        p.start(programa, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir pasta;
};

const TCertificadosTeste& certificados()
{
    static const TCertificadosTeste c;
    return c;
}

class NFEAssinadorXML : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!certificados().ok || QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
            GTEST_SKIP() << "openssl or xmlsec1 missing";
    }
    TNFEAssinadorXML assinador{[] { return certificados().certificado(); }};
};

const QString LoteTres = u"<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"L42\" versao=\"2.02\">"
                         "<NumeroLote>42</NumeroLote><ListaRps>"
                         "<Rps><InfRps Id=\"R1\"><Numero>1</Numero><Valor>10.00</Valor></InfRps></Rps>"
                         "<Rps><InfRps Id=\"R2\"><Numero>2</Numero><Valor>20.00</Valor></InfRps></Rps>"
                         "<Rps><InfRps Id=\"R3\"><Numero>3</Numero><Valor>30.00</Valor></InfRps></Rps>"
                         "</ListaRps></LoteRps></EnviarLoteRpsEnvio>"_s;

TEST_F(NFEAssinadorXML, CadaInfRpsEOLoteVerificamEUmCaractereMudadoNao)
{
    const QString rps = assinador.AssinarTag(LoteTres, u"InfRps"_s);
    const QString lote = assinador.AssinarTag(rps, u"LoteRps"_s);
    EXPECT_EQ(lote.count(QRegularExpression(u"<Signature[ >]"_s)), 4);
    EXPECT_TRUE(lote.contains(u"<X509Certificate>"_s));
    EXPECT_TRUE(lote.contains(u"URI=\"#R2\""_s));
    // Each Signature right after the element it signs.
    EXPECT_TRUE(lote.contains(u"</InfRps><Signature"_s));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(certificados().verificar(lote, i)) << i;
    QString adulterado = lote;
    adulterado.replace(u"<Valor>20.00</Valor>"_s, u"<Valor>20.01</Valor>"_s);
    EXPECT_FALSE(certificados().verificar(adulterado, 2));
    EXPECT_TRUE(certificados().verificar(adulterado, 1));
}

TEST_F(NFEAssinadorXML, SemIdentificadorEDocumentoInteiro)
{
    const QString semId = assinador.AssinarTag(u"<Pedido><Cancelamento><Numero>7</Numero></Cancelamento></Pedido>"_s,
                                               u"Cancelamento"_s);
    EXPECT_TRUE(semId.contains(u"URI=\"\""_s));
    EXPECT_TRUE(certificados().verificar(semId, 1));
    const QString inteiro = assinador.AssinarXML(u"<Pedido><Numero>7</Numero></Pedido>"_s);
    EXPECT_TRUE(inteiro.endsWith(u"</Signature></Pedido>"_s)) << inteiro.toStdString();
    EXPECT_TRUE(certificados().verificar(inteiro, 1));
}

TEST_F(NFEAssinadorXML, RecusaTextoMalFormadoOuJaAssinado)
{
    const auto mensagem = [&](const std::function<QString()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(mensagem([&] { return assinador.AssinarXML(u"<Pedido><Numero>7</Pedido>"_s); }),
              u"Erro ao assinar o lote: o XML não está bem formado."_s);
    // An outside entity is never read: the text is refused, nothing of the file comes back.
    EXPECT_TRUE(mensagem([&] { return assinador.AssinarXML(u"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"_s); })
                    .startsWith(u"Erro ao assinar o lote: "_s));
    const QString assinado = assinador.AssinarXML(u"<Pedido><Numero>7</Numero></Pedido>"_s);
    EXPECT_EQ(mensagem([&] { return assinador.AssinarXML(assinado); }), u"Erro ao assinar o lote: o XML já está assinado."_s);
    const QString tag = assinador.AssinarTag(LoteTres, u"InfRps"_s);
    EXPECT_EQ(mensagem([&] { return assinador.AssinarTag(tag, u"InfRps"_s); }),
              u"Erro ao assinar o lote: o XML já está assinado."_s);
    TNFEAssinadorXML senhaErrada([] { return TCertificadoAssinatura{certificados().certificado().PKCS12, u"outra"_s}; });
    EXPECT_EQ(mensagem([&] { return senhaErrada.AssinarXML(u"<a/>"_s); }),
              u"Erro ao assinar o lote: o certificado digital não pôde ser lido."_s);
}

TEST(NFEAssinadorXMLSemUso, NaoAbreOCertificadoSemAssinar)
{
    int pedidos = 0;
    {
        TNFEAssinadorXML assinador([&] {
            ++pedidos;
            return TCertificadoAssinatura{};
        });
    }
    EXPECT_EQ(pedidos, 0);
}

} // namespace

#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFELote.h"

namespace {

TEST_F(NFEAssinadorXML, LoteAbrasfAssinaCadaRpsEOLote)
{
    TNFELotes lotes(TTipoLote::tlEmissao);
    lotes.TotalNFs = 3;
    lotes.setLimitePorLote(50);
    lotes.ObterNovoLote().Lote() = LoteTres.split(u'\n');
    int fabricados = 0;
    TNFEAbrasfAssinadorLote assinador([&]() -> std::unique_ptr<TNFEBaseAssinadorXML> {
        ++fabricados;
        return std::make_unique<TNFEAssinadorXML>([] { return certificados().certificado(); });
    });
    assinador.Assinar(lotes);
    EXPECT_EQ(fabricados, 1);
    const QString assinado = lotes.ObterLote(0).Lote().join(u'\n');
    EXPECT_EQ(assinado.count(QRegularExpression(u"<Signature[ >]"_s)), 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(certificados().verificar(assinado, i)) << i;
}

TEST(NFEAssinadorLoteSemTags, NaoCriaAssinadorNemAbreCertificado)
{
    TNFELotes lotes(TTipoLote::tlEmissao);
    lotes.TotalNFs = 1;
    lotes.ObterNovoLote().Lote() = QStringList{u"<a/>"_s};
    int fabricados = 0;
    TNFEBaseAssinadorLote assinador([&]() -> std::unique_ptr<TNFEBaseAssinadorXML> {
        ++fabricados;
        return nullptr;
    });
    EXPECT_FALSE(assinador.PrecisaAssinar());
    assinador.Assinar(lotes);
    EXPECT_EQ(fabricados, 0);
    EXPECT_EQ(lotes.ObterLote(0).Lote(), QStringList{u"<a/>"_s});
}

} // namespace
