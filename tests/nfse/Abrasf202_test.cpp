// The signatures of the ABRASF 2.02 documents, checked as a city checks them (xmlsec1 against the
// company's authority), with the place and reference of each.
#include "ParSOAP.h"
#include "NotasTeste.h"
#include "PrestadorTeste.h"
#include "ProvedoresAbrasfTeste.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFERespostaXML.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Names are local ones, without a namespace prefix. Anterior is empty when the signature is its
// parent's first element, and URI keeps its leading '#'.
struct TAssinaturaLida
{
    QString Pai, Anterior, URI;
};

// Each Signature of the document: the element holding it, the element just before it and the
// reference it signs.
std::vector<TAssinaturaLida> assinaturas(const QString& XML)
{
    std::vector<TAssinaturaLida> r;
    const TNFERespostaXML doc(XML);
    const auto nome = [](xmlNodePtr n) { return n ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString(); };
    // A std::function lets the lambda call itself. The walk is depth first, so the results come in
    // document order: signatures inside an element precede one that follows it as a sibling.
    const std::function<void(xmlNodePtr)> visitar = [&](xmlNodePtr no) {
        for (xmlNodePtr c = TNFERespostaXML::PrimeiroElemento(no); c; c = TNFERespostaXML::ProximoElemento(c)) {
            if (nome(c) == u"Signature"_s) {
                xmlNodePtr anterior = xmlPreviousElementSibling(c);
                xmlNodePtr ref = TNFERespostaXML::Localizar(c, "Reference");
                // xmlGetProp returns an allocated copy, freed once it has been converted.
                xmlChar* uri = xmlGetProp(ref, BAD_CAST "URI");
                r.push_back({nome(no), nome(anterior), QString::fromUtf8(reinterpret_cast<const char*>(uri))});
                xmlFree(uri);
                // Nothing below a Signature is visited, so its own contents add no entries.
                continue;
            }
            visitar(c);
        }
    };
    visitar(doc.Raiz());
    return r;
}

// Holds what one signing needs: provider parameters, company, notes and authority. GoogleTest
// builds a new fixture for each test, so each signs with a newly made authority.
class Abrasf202Assinatura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so provedor is not used while
        // still null.
        if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
            GTEST_SKIP() << "xmlsec1 ausente";
        provedor = CriarNFE<TNFEAbrasf202Teste>();
        TNFEParametroConfig& p = provedor->Parametros();
        p.GetParametro(u"NFENumeroUltimoLote"_s).Valor = 41;
        p.GetParametro(u"NFECodigoCNAE"_s).Valor = u"7911200"_s;
        p.GetParametro(u"NFECodigoAtividade"_s).Valor = u"7911200"_s;
        PreencherPrestadorTeste(prestador);
        prestador.setCodigo_IBGE(u"3550308"_s);
        prestador.AliquotaISS = Currency::fromUnits(5);
        // These numbers reappear in the references the batch test expects: 15 in #Rps15A1 and 16
        // in #Rps16A1.
        PreencherNotasTeste(notas, {15, 16});
        TNFEBaseAssinadorLote::DefinirFabricaPadrao({});
    }

    // The document of that kind, written and signed as an operation does.
    QString assinado(TTipoLote Tipo)
    {
        // Signing uses the same ac that the tests later hand to AssinaturaConfere, so the check
        // runs against the authority that took part in the signing.
        return AssinarLoteTeste<TNFEAbrasfGeradorLote202, TNFEAbrasfAssinadorLote202>(Tipo, provedor->Parametros(), prestador, notas, ac, 31);
    }

    TACTeste ac{"AC Empresas 2.02"};
    std::unique_ptr<TNFEAbrasf202Teste> provedor;
    TNFEPrestador prestador;
    TListaNotasFiscais notas;
};

TEST_F(Abrasf202Assinatura, LoteDeDuasNotasTemTresAssinaturasQueConferem)
{
    const QString xml = assinado(TTipoLote::tlEmissao);
    const std::vector<TAssinaturaLida> lidas = assinaturas(xml);
    // The count must hold before the indexes below are used; ASSERT ends the test otherwise and
    // prints the document.
    ASSERT_EQ(lidas.size(), 3u) << xml.toStdString();
    // Each declaration signed inside its Rps, then the batch inside the root.
    EXPECT_EQ(lidas[0].Pai, u"Rps"_s);
    // The signature is a sibling right after the element it follows, not a child of it.
    EXPECT_EQ(lidas[0].Anterior, u"InfDeclaracaoPrestacaoServico"_s);
    EXPECT_EQ(lidas[0].URI, u"#Rps15A1"_s);
    EXPECT_EQ(lidas[1].URI, u"#Rps16A1"_s);
    EXPECT_EQ(lidas[2].Pai, u"EnviarLoteRpsSincronoEnvio"_s);
    // The batch signature sits after LoteRps, outside it, so the walk reaches it last, once both
    // notes' signatures have been read.
    EXPECT_EQ(lidas[2].Anterior, u"LoteRps"_s);
    EXPECT_EQ(lidas[2].URI, u"#Lote112223330001811234567"_s);
    // Signatures are numbered from 1 here, while lidas starts at 0: i = 3 is the batch signature,
    // lidas[2].
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(parsoap::AssinaturaConfere(xml, ac, i)) << "assinatura " << i;
}

// The same company and two notes are set up as for the batch, but a cancellation must carry a
// single signature, placed in Pedido, with none added at the root.
TEST_F(Abrasf202Assinatura, CancelamentoAssinaSoOPedido)
{
    const QString xml = assinado(TTipoLote::tlCancelamento);
    const std::vector<TAssinaturaLida> lidas = assinaturas(xml);
    ASSERT_EQ(lidas.size(), 1u) << xml.toStdString();
    EXPECT_EQ(lidas[0].Pai, u"Pedido"_s);
    EXPECT_EQ(lidas[0].Anterior, u"InfPedidoCancelamento"_s);
    // The digits 11222333000181 also open the batch reference in the test above, there without an
    // underscore before them.
    EXPECT_EQ(lidas[0].URI, u"#Cancelamento_11222333000181"_s);
    EXPECT_TRUE(parsoap::AssinaturaConfere(xml, ac, 1));
}

} // namespace
