/*
 * Adapts the ABRASF 2.01 batch flow to the web service of Cabo Frio. The provider adds the
 * password and the secret phrase to the settings, checks their length and names the generator,
 * exporter and return reader for the batch. The generator writes both credentials into the XML.
 * The exporter and the return reader then send their text through a newly bound
 * IuWebServiceIssDigital, whose operations go through TRegistroSOAP under one interface name, so
 * that interface has to be registered before the first call.
 */
#include "nfse/providers/CaboFrio.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEValidacao.h"
#include "nfse/NFEXml.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

using namespace Qt::StringLiterals;

namespace {

// The key for both binding and calling: Vincular and Chamar must get the same name, or the
// operation would be looked up in another interface than the one bound.
const QString kInterfaceCaboFrio = u"IuWebServiceIssDigital"_s;

// Both limits are inclusive, and the value is measured untrimmed, so blanks count. With 6 and 10,
// a text of 5 or 11 characters throws while 6 and 10 pass; an unset value has size 0 and fails
// too. Mensagem must hold %1 for the minimum and %2 for the maximum.
void validarTamanhoCaboFrio(const TNFEParametroConfig& P, const QString& Chave, int Minimo, int Maximo, const QString& Mensagem)
{
    const qsizetype n = P.GetParametro(Chave).Valor.toString().size();
    if (n < Minimo || n > Maximo)
        throw EValidationError(Mensagem.arg(Minimo).arg(Maximo));
}

} // namespace

// --- the provider ---

void TNFECaboFrio::CriarParametros(TNFEParametroConfig& P)
{
    // The base goes first: the service and CNAE codes made required below are not created here, so
    // they have to exist by then.
    TNFEBaseAbrasf201::CriarParametros(P);
    P.CriarSenhaWebService();
    P.CriarFraseSecretaWebService();
    P.CriarURLWebService();
    P.GetParametro(u"NFECodigoServico"_s).Requerido = true;
    P.GetParametro(u"NFECodigoCNAE"_s).Requerido = true;
}

void TNFECaboFrio::ValidarConfiguracao(const TNFEParametroConfig& P)
{
    // The checks throw one at a time: the base's first, then the password, then the phrase. The
    // user sees the first failure alone.
    TNFEBaseAbrasf201::ValidarConfiguracao(P);
    validarTamanhoCaboFrio(P, u"NFESenha"_s, SenhaMinimo, SenhaMaximo, u"Senha do webservice deve possuir entre %1 e %2 caracteres."_s);
    validarTamanhoCaboFrio(P, u"NFEFraseSecreta"_s, FraseMinimo, FraseMaximo,
                   u"Frase secreta do webservice deve possuir entre %1 e %2 caracteres."_s);
}

void TNFECaboFrio::ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF)
{
    TNFEBaseAbrasf201::ValidarNotaFiscalAbrasf(NF);
    // The flags combine into one set of required customer fields, checked after the base's own
    // rules.
    TNFEValidacaoTomador::Validar(NF, cRazaoSocial | cCPF_CNPJ | cEndereco | cEnderecoNumero | cBairro | cCidade | cCEP | cCodigoIBGE |
                                          cCodigoSISBACEN);
}

TClasseGeradorLote TNFECaboFrio::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFECaboFrioGeradorLote>(); }
TClasseExportacao TNFECaboFrio::ClasseExportacao() const { return TClasseExportacao::De<TNFECaboFrioExportacao>(); }
TClasseRetorno TNFECaboFrio::ClasseRetorno() const { return TClasseRetorno::De<TNFECaboFrioRetorno>(); }
// The city takes the batch unsigned.
TClasseAssinadorLote TNFECaboFrio::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEBaseAssinadorLote>(); }

// --- the batch ---

TNFECaboFrioGeradorLote::TNFECaboFrioGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador)
    : TNFEAbrasfGeradorLote201(Parametros, Prestador)
{
    // The city's service refuses the marks the accents' removal leaves.
    XML().CaracteresInvalidos = u"`\u00B4^~\u00A8"_s;
}

void TNFECaboFrioGeradorLote::GerarComplementoPrestador()
{
    // Call order is element order: the two credentials follow whatever the base writes for the
    // provider.
    TNFEAbrasfGeradorLote201::GerarComplementoPrestador();
    XML().AbrirFecharTag(u"Senha"_s, FParametros.GetParametro(u"NFESenha"_s).Valor.toString());
    XML().AbrirFecharTag(u"FraseSecreta"_s, FParametros.GetParametro(u"NFEFraseSecreta"_s).Valor.toString());
}

void TNFECaboFrioGeradorLote::FecharInfDeclaracaoPrestacaoServico()
{
    // Written before the base method ends the declaration, so that the tag still falls inside it.
    // The test switch on gives "2", off gives "1".
    XML().AbrirFecharTag(u"Producao"_s, FParametros.GetParametro(u"NFEAmbienteDeTeste"_s).Valor.toBool() ? u"2"_s : u"1"_s);
    TNFEAbrasfGeradorLote201::FecharInfDeclaracaoPrestacaoServico();
}

// The batch number itself serves as Id, so a current batch must be set before this is asked.
QString TNFECaboFrioGeradorLote::IdLote() const { return FLoteAtual->NumeroLote; }

QString TNFECaboFrioGeradorLote::DataEmissaoRps(const TNFENotaFiscal& NF) const
{
    // The time of day is dropped: 5 March 2024, 14:30 becomes "2024-03-05".
    return NF.DataEmissao.date().toString(u"yyyy-MM-dd"_s);
}

// --- the service ---

IuWebServiceIssDigital::IuWebServiceIssDigital(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

// Defined here because the header only forward-declares THTTPRIO, and unique_ptr needs the
// complete type to delete it.
IuWebServiceIssDigital::~IuWebServiceIssDigital() = default;

// The method's name is also turned into the operation's text, so renaming a method changes what is
// asked of the registry. Value travels as a list of one part.
#define ZINVO_CABOFRIO_OPERACAO(Nome)                                                                                       \
    QString IuWebServiceIssDigital::Nome(const QString& Value)                                                              \
    {                                                                                                                       \
        return TRegistroSOAP::Chamar(*FHTTPRIO, kInterfaceCaboFrio, QStringLiteral(#Nome), {Value});                        \
    }

ZINVO_CABOFRIO_OPERACAO(RecepcionarLoteRps)
ZINVO_CABOFRIO_OPERACAO(RecepcionarLoteRpsSincrono)
ZINVO_CABOFRIO_OPERACAO(GerarNfse)
ZINVO_CABOFRIO_OPERACAO(CancelarNfse)
ZINVO_CABOFRIO_OPERACAO(SubstituirNfse)
ZINVO_CABOFRIO_OPERACAO(ConsultarLoteRps)
ZINVO_CABOFRIO_OPERACAO(ConsultarNfsePorRps)
ZINVO_CABOFRIO_OPERACAO(ConsultarNfseServicoPrestado)
ZINVO_CABOFRIO_OPERACAO(ConsultarNfseServicoTomado)
ZINVO_CABOFRIO_OPERACAO(ConsultarNfseFaixa)

#undef ZINVO_CABOFRIO_OPERACAO

std::unique_ptr<IuWebServiceIssDigital> GetIuWebServiceIssDigital(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    // Ownership of a given caller passes in; without one a new caller is created, so the
    // dereference below has an object.
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    // Binding must come before the next line, which moves the caller into the service object.
    TRegistroSOAP::Vincular(*HTTPRIO, kInterfaceCaboFrio, UseWSDL, Addr);
    return std::make_unique<IuWebServiceIssDigital>(std::move(HTTPRIO));
}

QString TNFECaboFrioExportacao::EnviarLote(const QString& XML)
{
    QString resposta;
    // The answer leaves the lambda through the captured reference. The service is a temporary that
    // owns its caller, so the connection object is gone once the call returns.
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { resposta = GetIuWebServiceIssDigital(false, URL(), TWebServiceUtils::ObterHTTPRIO())->RecepcionarLoteRps(XML); });
    return resposta;
}

// --- answers ---

QString TNFECaboFrioRetorno::ConsultarLoteRps(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { resposta = GetIuWebServiceIssDigital(false, URL(), TWebServiceUtils::ObterHTTPRIO())->ConsultarLoteRps(XML); });
    return resposta;
}

std::unique_ptr<TNFEAbrasfRetornoXML> TNFECaboFrioRetorno::ClasseRetornoXML() const
{
    // Supplies the reader that knows where this city puts the RPS identification and its error
    // messages.
    return std::make_unique<TNFECaboFrioRetornoXML>();
}

// --- the city ---

TNFECaboFrioFactory::TNFECaboFrioFactory()
{
    FNFEClass = Classe<TNFECaboFrio>();
    // The settings frame is named by text, so the compiler does not notice if the frame is
    // renamed.
    FFrameConfigClass = u"TFrameNFEConfigCaboFrio"_s;
    FID = u"{3256FE61-A7E9-4C1A-83F6-E2D1FEB570F3}"_s;
    FNomeCidade = u"Cabo Frio, RJ"_s;
}
