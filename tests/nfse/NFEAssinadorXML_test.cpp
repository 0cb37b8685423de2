/*
 * Signs small XML texts with a test certificate and has every signature checked from outside the
 * signer, so a wrong digest or a misplaced Signature fails even when the text looks right. The
 * fixture holds one signer that fetches its certificate through a callback, and the refusal cases
 * compare exact messages. The later cases go one level up, to the batch signers, which get their
 * XML signer from a factory. Counters inside those callbacks show when a certificate or a signer
 * is really asked for.
 */
#include "CertificadosTeste.h"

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

class NFEAssinadorXML : public testing::Test
{
protected:
    // GTEST_SKIP in SetUp also keeps the test body from running. The plain TEST cases below do not
    // use this fixture, so they run without the tools.
    void SetUp() override
    {
        if (!certificados().ok || QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
            GTEST_SKIP() << "openssl or xmlsec1 missing";
    }
    // This member is built before SetUp can skip, so construction must not ask for the
    // certificate. The callback is there for that: it runs when something is signed.
    TNFEAssinadorXML assinador{[] { return certificados().certificado(); }};
};

// Three InfRps and one LoteRps, each with its own Id, so signing both tags gives 3 + 1 = 4
// signatures. The literal pieces join without line breaks, because added whitespace would be part
// of what is signed.
const QString LoteTres = u"<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"L42\" versao=\"2.02\">"
                         "<NumeroLote>42</NumeroLote><ListaRps>"
                         "<Rps><InfRps Id=\"R1\"><Numero>1</Numero><Valor>10.00</Valor></InfRps></Rps>"
                         "<Rps><InfRps Id=\"R2\"><Numero>2</Numero><Valor>20.00</Valor></InfRps></Rps>"
                         "<Rps><InfRps Id=\"R3\"><Numero>3</Numero><Valor>30.00</Valor></InfRps></Rps>"
                         "</ListaRps></LoteRps></EnviarLoteRpsEnvio>"_s;

TEST_F(NFEAssinadorXML, CadaInfRpsEOLoteVerificamEUmCaractereMudadoNao)
{
    // InfRps must be signed before LoteRps. The outer signature covers the inner ones, so signing
    // in the other order would change the content of LoteRps after its digest was taken.
    const QString rps = assinador.AssinarTag(LoteTres, u"InfRps"_s);
    const QString lote = assinador.AssinarTag(rps, u"LoteRps"_s);
    // The space or ">" after the name keeps SignatureValue and SignatureMethod out of the count.
    EXPECT_EQ(lote.count(QRegularExpression(u"<Signature[ >]"_s)), 4);
    EXPECT_TRUE(lote.contains(u"<X509Certificate>"_s));
    EXPECT_TRUE(lote.contains(u"URI=\"#R2\""_s));
    // Each Signature right after the element it signs.
    EXPECT_TRUE(lote.contains(u"</InfRps><Signature"_s));
    // The index is the position of the signature in the text, counted from 1: three for the RPS
    // and the fourth for the batch.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(certificados().verificar(lote, i)) << i;
    // The changed value sits inside R2, so signature 2 must fail while signature 1, which covers
    // R1 alone, still holds.
    QString adulterado = lote;
    adulterado.replace(u"<Valor>20.00</Valor>"_s, u"<Valor>20.01</Valor>"_s);
    EXPECT_FALSE(certificados().verificar(adulterado, 2));
    EXPECT_TRUE(certificados().verificar(adulterado, 1));
}

TEST_F(NFEAssinadorXML, SemIdentificadorEDocumentoInteiro)
{
    // Cancelamento has no Id to point at, so the reference is the empty URI, which in XML
    // Signature means the whole document.
    const QString semId = assinador.AssinarTag(u"<Pedido><Cancelamento><Numero>7</Numero></Cancelamento></Pedido>"_s,
                                               u"Cancelamento"_s);
    EXPECT_TRUE(semId.contains(u"URI=\"\""_s));
    EXPECT_TRUE(certificados().verificar(semId, 1));
    // With no tag given, the Signature becomes the last child of the root.
    const QString inteiro = assinador.AssinarXML(u"<Pedido><Numero>7</Numero></Pedido>"_s);
    EXPECT_TRUE(inteiro.endsWith(u"</Signature></Pedido>"_s)) << inteiro.toStdString();
    EXPECT_TRUE(certificados().verificar(inteiro, 1));
}

TEST_F(NFEAssinadorXML, RecusaTextoMalFormadoOuJaAssinado)
{
    // Gives back the message, or an empty string when nothing was thrown, so a missing refusal
    // shows up as a text mismatch.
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
    // Signing the same tag twice is refused, while signing LoteRps over signed InfRps is accepted,
    // as the first test shows.
    const QString tag = assinador.AssinarTag(LoteTres, u"InfRps"_s);
    EXPECT_EQ(mensagem([&] { return assinador.AssinarTag(tag, u"InfRps"_s); }),
              u"Erro ao assinar o lote: o XML já está assinado."_s);
    // The container is good and the password is not; the error comes out when signing, not when
    // the signer is built.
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
    // One signer serves both tags of the batch: four signatures, yet the factory runs once.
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
    // The base batch signer names no tags, so Assinar leaves the text as it was and never reaches
    // the factory, whose null result would be of no use.
    EXPECT_FALSE(assinador.PrecisaAssinar());
    assinador.Assinar(lotes);
    EXPECT_EQ(fabricados, 0);
    EXPECT_EQ(lotes.ObterLote(0).Lote(), QStringList{u"<a/>"_s});
}

} // namespace
