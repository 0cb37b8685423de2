/*
 * Adapts the DSF provider to São Luís by replacing its web service calls and a few tags. The
 * sequence query, the sending, the batch query and the cancellation each receive finished XML,
 * pass it to one operation of a newly bound LoteRps and return the raw answer to the caller. They
 * share no state beyond the configuration.
 */
#include "nfse/providers/SaoLuis.h"

#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFamiliaSaoLuis = u"SaoLuis"_s;

} // namespace

void TNFESaoLuis::CriarParametros(TNFEParametroConfig& P)
{
    TNFEDSFWeb::CriarParametros(P);
    // The token is kept in the web service password parameter. Only its label changes, and
    // AdicionarTagsCabecalho reads it back under the key NFESenha.
    TNFEParametro& token = P.CriarSenhaWebService();
    token.Nome = u"Token para acessar o webservice"_s;
    token.Requerido = true;
}

TClasseGeradorLote TNFESaoLuis::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFESaoLuisGeradorLote>(); }
TClasseExportacao TNFESaoLuis::ClasseExportacao() const { return TClasseExportacao::De<TNFESaoLuisExportacao>(); }
TClasseRetorno TNFESaoLuis::ClasseRetorno() const { return TClasseRetorno::De<TNFESaoLuisRetorno>(); }
TClasseCancelamento TNFESaoLuis::ClasseCancelamento() const { return TClasseCancelamento::De<TNFESaoLuisCancelamento>(); }

std::unique_ptr<LoteRps> ObterLoteRpsSaoLuis(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    // Vincular dereferences the transport, so one must exist by then. The same family name goes to
    // the binding and to LoteRps, and the two must agree.
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    TRegistroSOAP::Vincular(*HTTPRIO, u"LoteRps"_s, UseWSDL, Addr, kFamiliaSaoLuis);
    return std::make_unique<LoteRps>(std::move(HTTPRIO), kFamiliaSaoLuis);
}

QString TNFESaoLuisGeradorLote::ConsultarUltimoNumeroLote(const QString& XML)
{
    QString resposta;
    // The generator takes the address straight from the parameter and uses a plain transport; the
    // sending, return and cancellation classes use their own URL() and CriarHTTPRIO().
    const QString url = FParametros.GetParametro(u"NFEWebServiceURL"_s).Valor.toString();
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { resposta = ObterLoteRpsSaoLuis(false, url, TWebServiceUtils::ObterHTTPRIO())->consultarSequencialRps(XML); });
    return resposta;
}

// The note is not consulted: the code comes from the configuration and is the same for every RPS.
void TNFESaoLuisGeradorLote::AdicionarTagsServico(TNFENotaFiscal&)
{
    XML().AbrirFecharTag(u"CodigoServico"_s, FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString().trimmed());
}

void TNFESaoLuisGeradorLote::AdicionarTagsCabecalho()
{
    XML().AbrirFecharTag(u"TokenEnvio"_s, FParametros.GetParametro(u"NFESenha"_s).Valor.toString());
}

QString TNFESaoLuisExportacao::ConsultarWebservice(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = ObterLoteRpsSaoLuis(false, URL(), CriarHTTPRIO())->enviar(XML); });
    return resposta;
}

QString TNFESaoLuisRetorno::ConsultarWebServiceSituacaoLote(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = ObterLoteRpsSaoLuis(false, URL(), CriarHTTPRIO())->consultarLote(XML); });
    // Logged before it is returned, so the answer is on record even if the caller cannot interpret
    // it.
    TWebServiceUtils::Registrar(u"XML Retorno Situação Lote: "_s, resposta);
    return resposta;
}

QString TNFESaoLuisCancelamento::EnviarCancelamento(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = ObterLoteRpsSaoLuis(false, URL(), CriarHTTPRIO())->cancelar(XML); });
    return resposta;
}

TNFESaoLuisFactory::TNFESaoLuisFactory()
{
    FNFEClass = Classe<TNFESaoLuis>();
    FFrameConfigClass = u"TFrameNFESaoLuisConfig"_s;
    FID = u"{D82A0A96-D369-464A-8B30-FEBFE9993815}"_s;
    FNomeCidade = u"São Luís, MA"_s;
}
