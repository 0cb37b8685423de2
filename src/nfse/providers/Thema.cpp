/*
 * Connects the NFS-e flow to the Thema web service for São Leopoldo. The provider declares and
 * checks the settings and names the classes that build the batch, send it and query its result.
 * Sending and querying both go through TThemaServico::Chamar, which sets up the SOAP binding and
 * adds the service's path to the base address. The factory at the end ties the provider to the
 * city and its configuration frame.
 */
#include "nfse/providers/Thema.h"

#include "data/ValidationError.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRegimeMinimo = 1;
constexpr int kRegimeMaximo = 6;
constexpr int kNaturezasAceitas[] = {50, 51, 52, 58, 59, 60, 61, 62, 63, 64, 68, 69, 70, 78, 79};

// The setting as an integer; a text that is no number counts as 0.
int inteiroDe(const TNFEParametroConfig& P, const QString& Chave)
{
    return P.GetParametro(Chave).Valor.toString().trimmed().toInt();
}

} // namespace

// --- the provider ---

void TNFEThema::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasfWebservice::CriarParametros(P);
    P.CriarCodigoServico().Requerido = true;
    P.CriarCodigoCNAE().Requerido = true;
    P.CriarNaturezaOperacao().Requerido = true;
}

// A blank regime is accepted, but one that is filled in must be from 1 to 6: "7" is refused, and
// so is "abc", which counts as 0.
void TNFEThema::ValidarConfiguracao(const TNFEParametroConfig& P)
{
    TNFEBaseAbrasfWebservice::ValidarConfiguracao(P);
    if (!P.GetParametro(u"NFERegime"_s).Valor.toString().trimmed().isEmpty()) {
        const int regime = inteiroDe(P, u"NFERegime"_s);
        if (regime < kRegimeMinimo || regime > kRegimeMaximo)
            throw EValidationError(u"Regime de tributação inválido. Informe um valor entre %1 e %2."_s.arg(kRegimeMinimo).arg(kRegimeMaximo));
    }
    ValidarNaturezaOperacao(P);
}

// There is no exception for a blank setting here: it counts as 0, which is not in the list, and is
// refused.
void TNFEThema::ValidarNaturezaOperacao(const TNFEParametroConfig& P)
{
    const int natureza = inteiroDe(P, u"NFENaturezaOperacao"_s);
    if (std::find(std::begin(kNaturezasAceitas), std::end(kNaturezasAceitas), natureza) == std::end(kNaturezasAceitas))
        throw EValidationError(u"Natureza de Operação inválida."_s);
}

TClasseGeradorLote TNFEThema::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEThemaGeradorLote>(); }
TClasseExportacao TNFEThema::ClasseExportacao() const { return TClasseExportacao::De<TNFEThemaExportacao>(); }
TClasseRetorno TNFEThema::ClasseRetorno() const { return TClasseRetorno::De<TNFEThemaRetorno>(); }

// --- the batch ---

// The 1.00 namespace whatever the layout version says: the city's schema is that one.
QString TNFEThemaGeradorLote::NamespaceLote() const
{
    return u"xmlns=\"%1\""_s.arg(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace1.00"_s));
}

QString TNFEThemaGeradorLote::NaturezaOperacao() const
{
    return FParametros.GetParametro(u"NFENaturezaOperacao"_s).Valor.toString().trimmed();
}

// --- the services ---

const char16_t* const TThemaServico::Remessa = u"/services/NFSEremessa";
const char16_t* const TThemaServico::Consulta = u"/services/NFSEconsulta";

// Takes ownership of Rio, which is released on return. Base must come without the service's path,
// since it is added here.
QString TThemaServico::Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& Base, const char16_t* Servico, const QString& Operacao,
                              const QString& XML)
{
    Rio->Binding.Namespace = NFSeEnderecos::Obter(u"Thema"_s, u"Namespace"_s);
    Rio->Binding.SOAP12 = true;
    Rio->Binding.Codificacao = u"UTF-8"_s;
    Rio->Binding.SOAPAction = u"urn:%s"_s;
    Rio->Binding.Resultado = u"return"_s;
    Rio->URL = Base + QString::fromUtf16(Servico);
    QString resposta;
    // The answer leaves the guarded call through the captured variable; an exception that gets
    // past the guard means nothing is returned.
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = Rio->ChamarDocumento(Operacao, u"xml"_s, XML); });
    return resposta;
}

// The full address, path included. The calls below pass the base class's GetURL to Chamar instead,
// because this one would put the path in twice.
QString TNFEThemaExportacao::GetURL() const { return TNFEBaseAbrasfExportacao::GetURL() + QString::fromUtf16(TThemaServico::Remessa); }

QString TNFEThemaExportacao::EnviarLote(const QString& XML)
{
    // An empty answer stops the export with the address (the sending base).
    return TThemaServico::Chamar(CriarHTTPRIO(), TNFEBaseAbrasfExportacao::GetURL(), TThemaServico::Remessa, u"recepcionarLoteRps"_s, XML);
}

QString TNFEThemaRetorno::GetURL() const { return TNFEBaseRetornoAbrasf::GetURL() + QString::fromUtf16(TThemaServico::Consulta); }

QString TNFEThemaRetorno::ConsultarSituacaoLoteRps(const QString& XML)
{
    // The answer passes through RespostaNaoVazia, whereas ConsultarLoteRps returns it as it comes.
    return RespostaNaoVazia(
        TThemaServico::Chamar(CriarHTTPRIO(), TNFEBaseRetornoAbrasf::GetURL(), TThemaServico::Consulta, u"consultarSituacaoLoteRps"_s, XML));
}

QString TNFEThemaRetorno::ConsultarLoteRps(const QString& XML)
{
    return TThemaServico::Chamar(CriarHTTPRIO(), TNFEBaseRetornoAbrasf::GetURL(), TThemaServico::Consulta, u"consultarLoteRps"_s, XML);
}

std::unique_ptr<TNFEAbrasfSituacaoLoteXML> TNFEThemaRetorno::ClasseSituacaoLoteXML() const
{
    // The reader that takes its errors from the root's ListaMensagemRetorno.
    return std::make_unique<TNFEThemaLeitorSituacaoLote>();
}

// --- the city ---

TNFESaoLeopoldoFactory::TNFESaoLeopoldoFactory()
{
    FID = u"{21E634AF-EF0A-410E-A7C9-2CDBEC93786E}"_s;
    FNomeCidade = u"São Leopoldo, RS"_s;
    FNFEClass = Classe<TNFEThema>();
    FFrameConfigClass = u"TFrameNFEThemaConfig"_s;
}
