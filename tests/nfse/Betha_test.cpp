// The Betha signing: every RPS signed as a document of its own inside the batch, then the whole
// batch, checked with xmlsec1 against the company's authority; and the splice it is made with.
#include "EnderecosNFSeTeste.h"
#include "ParSOAP.h"
#include "NotasTeste.h"
#include "PrestadorTeste.h"
#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/Betha.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

TEST(BethaListaRps, SubstituiSoOQueEstaEntreAPrimeiraListaESeuFim)
{
    struct TCaso
    {
        const char* nome;
        QString lote, lista, esperado;
    };
    // The whole content between the tags is replaced, its line breaks included, while the text
    // outside them stays as it was. In the third row the second list must survive untouched.
    const TCaso casos[] = {
        {"lista com RPS", u"<e><L><ListaRps><Rps>1</Rps></ListaRps></L></e>"_s, u"<Rps>A</Rps><Rps>B</Rps>"_s,
         u"<e><L><ListaRps><Rps>A</Rps><Rps>B</Rps></ListaRps></L></e>"_s},
        {"quebras de linha mantidas fora", u"<e>\n<ListaRps>\n  <Rps/>\n</ListaRps>\n</e>"_s, u"X"_s, u"<e>\n<ListaRps>X</ListaRps>\n</e>"_s},
        {"só a primeira lista", u"<ListaRps>1</ListaRps><ListaRps>2</ListaRps>"_s, u"X"_s, u"<ListaRps>X</ListaRps><ListaRps>2</ListaRps>"_s},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(TNFEBethaAssinadorLote::SubstituirListaRps(c.lote, c.lista).toStdString(), c.esperado.toStdString()) << c.nome;
    // The second text has both tags but in the wrong order: a closing tag before the opening one
    // does not count as the end of the list, so it throws just like a text with no list.
    for (const QString& semLista : {u"<e><Rps/></e>"_s, u"<e></ListaRps><ListaRps></e>"_s})
        EXPECT_THROW(TNFEBethaAssinadorLote::SubstituirListaRps(semLista, u"X"_s), EValidationError) << semLista.toStdString();
}

class BethaAssinatura : public ::testing::Test
{
protected:
    // A skip or a failed ASSERT here keeps the test body from running, so the tests can use
    // provedor without checking it.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
            GTEST_SKIP() << "xmlsec1 ausente";
        // Written before the provider is created and before a batch is generated, so the namespace
        // is in place whichever of them reads it.
        ASSERT_TRUE(enderecos.Gravar("[Betha]\nNamespace=urn:betha-teste\n"));
        provedor = CriarNFE<TNFEBetha>();
        TNFEParametroConfig& p = provedor->Parametros();
        p.GetParametro(u"NFENumeroUltimoLote"_s).Valor = 41;
        p.GetParametro(u"NFECodigoAtividade"_s).Valor = u"7911200"_s;
        PreencherPrestadorTeste(prestador);
        prestador.setCodigo_IBGE(u"4302105"_s);
        prestador.AliquotaISS = Currency::fromUnits(5);
        // Two invoices, on which the counts of the batch test depend: two RPS, and three
        // signatures with the batch's own.
        PreencherNotasTeste(notas, {15, 16});
    }

    QString assinado(TTipoLote Tipo)
    {
        return AssinarLoteTeste<TNFEBethaGeradorLote, TNFEBethaAssinadorLote>(Tipo, provedor->Parametros(), prestador, notas, ac, 41);
    }

    // The node must not be null, which is why the batch test asserts ultimo before asking its
    // name.
    static QString nome(xmlNodePtr n) { return QString::fromUtf8(reinterpret_cast<const char*>(n->name)); }

    // Declared before provedor and so destroyed after it: the addresses outlast the provider that
    // was set up with them.
    TEnderecosNFSeTeste enderecos;
    TACTeste ac{"AC Empresas Betha"};
    std::unique_ptr<TNFEBetha> provedor;
    TNFEPrestador prestador;
    TListaNotasFiscais notas;
};

TEST_F(BethaAssinatura, CadaRpsAssinadoComoDocumentoEOLoteInteiroNoFim)
{
    const QString xml = assinado(TTipoLote::tlEmissao);
    // The document owns the nodes walked below, so it has to stay alive to the end of the test.
    const TNFERespostaXML doc(xml);
    // The batch's signature is the root's last child.
    xmlNodePtr ultimo = xmlLastElementChild(doc.Raiz());
    ASSERT_NE(ultimo, nullptr);
    EXPECT_EQ(nome(ultimo), u"Signature"_s);
    // Two children, the batch and its signature: nothing else sits beside them at the root.
    EXPECT_EQ(xmlChildElementCount(doc.Raiz()), 2u);
    xmlNodePtr lista = TNFERespostaXML::Filho(TNFERespostaXML::PrimeiroElemento(doc.Raiz()), "ListaRps");
    int rps = 0;
    for (xmlNodePtr r = TNFERespostaXML::PrimeiroElemento(lista); r; r = TNFERespostaXML::ProximoElemento(r), ++rps) {
        // One signature per RPS, its last child, verifying on the RPS as the document it signed.
        EXPECT_EQ(nome(xmlLastElementChild(r)), u"Signature"_s);
        int assinaturas = 0;
        // Counts among the direct children, each comparison adding 0 or 1. With the check of the
        // last child, a count of one means the only signature of the RPS closes it.
        for (xmlNodePtr c = TNFERespostaXML::PrimeiroElemento(r); c; c = TNFERespostaXML::ProximoElemento(c))
            assinaturas += nome(c) == u"Signature"_s;
        EXPECT_EQ(assinaturas, 1);
        // The RPS is serialized alone and verified apart from the batch, since that is the form in
        // which it was signed. One signature is expected in that fragment.
        EXPECT_TRUE(parsoap::AssinaturaConfere(TNFERespostaXML::XMLExterno(r), ac, 1)) << "RPS " << rps;
    }
    // Without this count an empty list would pass, as the loop would check nothing.
    EXPECT_EQ(rps, 2);
    // Three: one for each of the two RPS plus the one of the batch.
    EXPECT_TRUE(parsoap::AssinaturaConfere(xml, ac, 3)) << xml.toStdString();
}

TEST_F(BethaAssinatura, CancelamentoAssinaOPedidoPeloId)
{
    const QString xml = assinado(TTipoLote::tlCancelamento);
    EXPECT_EQ(xml.count(u"<Signature xmlns="_s), 1) << xml.toStdString();
    // The signature's reference points to the request by "#" and its Id, not to the whole document
    // with an empty URI.
    EXPECT_TRUE(xml.contains(u"URI=\"#Cancelamento_11222333000181\""_s));
    EXPECT_TRUE(parsoap::AssinaturaConfere(xml, ac, 1));
}

} // namespace
