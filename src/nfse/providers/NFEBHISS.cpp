/*
 * Connects the ABRASF 1.00 flow to Belo Horizonte's BHISS service. TNFEBHISS sets the parameters
 * and names the classes for the batch, the sending and the queries. Sending and both queries go
 * through chamarBHISS, which pairs the header document with the request and hands back the answer
 * document as text.
 */
#include "nfse/providers/NFEBHISS.h"

#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEValidacao.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/NFEBHISSWSClient.h"

using namespace Qt::StringLiterals;

void TNFEBHISS::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasf::CriarParametros(P);
    P.CriarURLWebService();
    P.GetParametro(u"NFECodigoServico"_s).Requerido = true;
}

void TNFEBHISS::ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF) { TNFEValidacaoTomador::Validar(NF, cBairro); }

TClasseGeradorLote TNFEBHISS::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEBHISSGeradorLote>(); }
TClasseExportacao TNFEBHISS::ClasseExportacao() const { return TClasseExportacao::De<TNFEBHISSExportacao>(); }
TClasseRetorno TNFEBHISS::ClasseRetorno() const { return TClasseRetorno::De<TNFEBHISSRetorno>(); }

namespace {

// One operation with the header document and that request, inside the protected call; the
// answer's outputXML.
template <class TPedido, class TOperacao>
QString chamarBHISS(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const QString& XML, TOperacao Operacao)
{
    // TPedido and Operacao have to belong together: the member pointer accepts just its own
    // request type, so a wrong pair does not compile.
    TPedido pedido;
    pedido.nfseCabecMsg = CabecalhoBHISS();
    pedido.nfseDadosMsg = XML;
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        // Rio is moved into the service, which owns it until the lambda ends. Were the lambda run
        // again, Rio would be null and Getnfse would obtain a new one.
        const std::unique_ptr<nfse> servico = Getnfse(false, URL, std::move(Rio));
        // The text is copied out here because the answer object and the service are both gone once
        // the lambda returns.
        resposta = ((*servico).*Operacao)(pedido)->outputXML;
    });
    return resposta;
}

} // namespace

QString TNFEBHISSExportacao::EnviarLote(const QString& XML)
{
    return chamarBHISS<RecepcionarLoteRpsRequest>(CriarHTTPRIO(), URL(), XML, &nfse::RecepcionarLoteRps);
}

QString TNFEBHISSRetorno::ConsultarLoteRps(const QString& XML)
{
    return chamarBHISS<ConsultarLoteRpsRequest>(TWebServiceUtils::ObterHTTPRIO(), URL(), XML, &nfse::ConsultarLoteRps);
}

QString TNFEBHISSRetorno::ConsultarSituacaoLoteRps(const QString& XML)
{
    return chamarBHISS<ConsultarSituacaoLoteRpsRequest>(TWebServiceUtils::ObterHTTPRIO(), URL(), XML, &nfse::ConsultarSituacaoLoteRps);
}

TNFEBeloHorizonteFactory::TNFEBeloHorizonteFactory()
{
    FNFEClass = Classe<TNFEBHISS>();
    // The frame is named by text, so the compiler does not notice a misspelt or renamed class.
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
    FID = u"{F6F02943-0BDA-4537-9643-22E9F8B2C5B9}"_s;
    FNomeCidade = u"Belo Horizonte, MG"_s;
}
