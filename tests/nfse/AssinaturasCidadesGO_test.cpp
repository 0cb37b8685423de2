// Where the ISSNet and Goiânia signatures go and whether a city's xmlsec1 check accepts them:
// the whole ISSNet batch (root's last child), its cancellation request, and Goiânia's service
// declaration.
#include "ParSOAP.h"
#include "NotasTeste.h"
#include "PrestadorTeste.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/NFEGoiania.h"
#include "nfse/providers/NotaControl.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A null node gives an empty name instead of a crash, so a signature with no element before it
// yields "parent/", which matches none of the expected places.
QString nomeNo(xmlNodePtr n) { return n ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString(); }

// The element whose next sibling is the one signature of the document.
QString assinadoApos(const QString& XML)
{
    const TNFERespostaXML doc(XML);
    xmlNodePtr assinatura = TNFERespostaXML::Localizar(doc.Raiz(), "Signature");
    // No signature found also ends as an empty string, so the comparison in the test fails with a
    // readable difference.
    if (!assinatura)
        return {};
    // The previous element sibling is taken, not the previous node, so line breaks or other text
    // between the signed element and its signature do not change the result. A signature after
    // LoteRps under the root gives "EnviarLoteRpsEnvio/LoteRps".
    return nomeNo(assinatura->parent) + u'/' + nomeNo(xmlPreviousElementSibling(assinatura));
}

TEST(AssinaturasCidadesGO, CadaDocumentoAssinadoOndeACidadeConfere)
{
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "xmlsec1 ausente";
    const TACTeste ac("AC Empresas GO");
    struct TCaso
    {
        const char* nome;
        // The lambdas capture ac by reference, which holds because the table and the authority
        // live in the same test body.
        std::function<QString(TNFEParametroConfig&, TNFEPrestador&, TListaNotasFiscais&)> assinar;
        // A factory rather than a ready object: each case builds its own provider, so parameters
        // set for one do not carry over to the next.
        std::function<std::unique_ptr<TNFEBase>()> provedor;
        QString lugar; // parent/previous sibling of the signature
    };
    // The two ISSNet rows share generator, signer and provider. The batch type is what sends them
    // to different documents, and so to different places for the signature.
    const TCaso casos[] = {
        {"ISSNet lote inteiro",
         [&](TNFEParametroConfig& p, TNFEPrestador& pr, TListaNotasFiscais& n) {
             return AssinarLoteTeste<TNFEBaseNotaControlGeradorLote, TNFENotaControlAssinadorLote>(TTipoLote::tlEmissao, p, pr, n, ac, 51);
         },
         [] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEAnapolis>()); }, u"EnviarLoteRpsEnvio/LoteRps"_s},
        {"ISSNet cancelamento",
         [&](TNFEParametroConfig& p, TNFEPrestador& pr, TListaNotasFiscais& n) {
             return AssinarLoteTeste<TNFEBaseNotaControlGeradorLote, TNFENotaControlAssinadorLote>(TTipoLote::tlCancelamento, p, pr, n, ac,
                                                                                                  52);
         },
         [] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEAnapolis>()); }, u"Pedido/InfPedidoCancelamento"_s},
        {"Goiania declaracao",
         [&](TNFEParametroConfig& p, TNFEPrestador& pr, TListaNotasFiscais& n) {
             return AssinarLoteTeste<TNFEGoianiaGeradorLote, TNFEGoianiaAssinadorLote>(TTipoLote::tlEmissao, p, pr, n, ac, 53);
         },
         [] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEGoiania>()); }, u"Rps/InfDeclaracaoPrestacaoServico"_s},
    };
    for (const TCaso& c : casos) {
        const std::unique_ptr<TNFEBase> provedor = c.provedor();
        // A reference into the provider, to be used while provedor is alive.
        TNFEParametroConfig& p = provedor->Parametros();
        p.GetParametro(u"NFENumeroUltimoLote"_s).Valor = 41;
        p.GetParametro(u"NFECodigoAtividade"_s).Valor = u"7911200"_s;
        p.GetParametro(u"NFECodigoServico"_s).Valor = u"9"_s;
        TNFEPrestador prestador;
        PreencherPrestadorTeste(prestador);
        prestador.setCodigo_IBGE(u"5201108"_s);
        prestador.Codigo_SETEC = u"025300"_s;
        prestador.AliquotaISS = Currency::fromUnits(5);
        TListaNotasFiscais notas;
        PreencherNotasTeste(notas, {15});
        // Set for the three cases alike, though the second is the one that builds a cancellation.
        notas[0]->NFENumero = u"901"_s;
        const QString xml = c.assinar(p, prestador, notas);
        // Counting comes first because the place check looks at a single signature: a second one
        // elsewhere would go unnoticed there.
        EXPECT_EQ(xml.count(u"<Signature xmlns="_s), 1) << c.nome << "\n" << xml.toStdString();
        EXPECT_EQ(assinadoApos(xml).toStdString(), c.lugar.toStdString()) << c.nome;
        // The 1 agrees with the single signature counted above.
        EXPECT_TRUE(parsoap::AssinaturaConfere(xml, ac, 1)) << c.nome << "\n" << xml.toStdString();
    }
}

} // namespace
