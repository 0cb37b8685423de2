/*
 * Serves the cities that use the Ginfes service, on top of the ABRASF base. The batch writer
 * changes namespaces, the lot identifier, amounts and codes. The exporter sends the batch and the
 * return class runs the two queries, each call taking a version 3 header document and a service
 * object made for that call. Namespaces come from the [Ginfes] address entries through nfeGinfes,
 * and the city factories at the end add an identifier and a name to a shared setup.
 */
#include "nfse/providers/NFEGinfes.h"

#include "data/StringUtils.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/GinfesWSClient.h"

using namespace Qt::StringLiterals;

namespace {

QString nfeGinfes(const char16_t* Papel) { return NFSeEnderecos::Obter(u"Ginfes"_s, QString::fromUtf16(Papel)); }

} // namespace

// --- provider ---

void TNFEBaseGinfes::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasf::CriarParametros(P);
    P.CriarIncentivoCultural();
    P.CriarURLWebService();
}

TClasseGeradorLote TNFEBaseGinfes::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEGinfesGeradorLote>(); }
TClasseExportacao TNFEBaseGinfes::ClasseExportacao() const { return TClasseExportacao::De<TNFEGinfesExportacao>(); }
TClasseRetorno TNFEBaseGinfes::ClasseRetorno() const { return TClasseRetorno::De<TNFERetornoGinfes>(); }
TClasseAssinadorLote TNFEBaseGinfes::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEGinfesAssinadorLote>(); }

// --- batch writer ---

QString TNFEGinfesGeradorLote::NamespaceLote() const { return u"xmlns=\"%1\""_s.arg(nfeGinfes(u"NamespaceEnvioLote")); }

// Lot number 15 gives "Lote_15". The letters in front matter, since an XML identifier may not
// begin with a digit. FLoteAtual must be set by then.
QString TNFEGinfesGeradorLote::IdLote() const { return u"Lote_"_s + FLoteAtual->NumeroLote; }

void TNFEGinfesGeradorLote::GerarCabecalhoLote()
{
    // The types namespace is set just while the base writes the lot header, and cleared afterwards
    // so that tags written later do not carry it.
    XML().Namespace = u"xmlns=\"%1\""_s.arg(nfeGinfes(u"NamespaceTipos"));
    TNFEABrasfGeradorLote::GerarCabecalhoLote();
    XML().Namespace.clear();
}

// Opens the tag by name alone, with no identifier taken from the note.
void TNFEGinfesGeradorLote::AbrirInfRps(TNFENotaFiscal&) { XML().AbrirTag(TagInfRps()); }

void TNFEGinfesGeradorLote::GerarValorIss(TNFENotaFiscal& NF)
{
    TNFEABrasfGeradorLote::GerarValorIss(NF);
    // The element follows what the base writes for the ISS and is left out when the tax is not
    // withheld.
    if (FISSRetidoNaFonte)
        XML().AbrirFecharTag(u"ValorIssRetido"_s, FormatarValor(ValorIssRetido(NF)));
}

void TNFEGinfesGeradorLote::GerarValorLiquidoNfse(TNFENotaFiscal& NF)
{
    XML().AbrirFecharTag(u"ValorLiquidoNfse"_s, FormatarValor(ValorLiquido(NF)));
}

Currency TNFEGinfesGeradorLote::ValorLiquido(const TNFENotaFiscal& NF) const
{
    // Just the withheld ISS comes off the total: 1000.00 with 50.00 withheld gives 950.00. Other
    // deductions on the note do not enter here.
    return (NF.ValorTotal - ValorIssRetido(NF)).roundToCents();
}

QString TNFEGinfesGeradorLote::CodigoServico() const { return TStringUtils::SomenteNumeros(TNFEABrasfGeradorLote::CodigoServico()); }

QString TNFEGinfesGeradorLote::CodigoTributacaoMunicipio() const
{
    // Sent as configured, unlike the service code above, which is reduced to its digits.
    return FParametros.GetParametro(u"NFECodigoAtividade"_s).Valor.toString();
}

QString TNFEGinfesGeradorLote::DescricaoItem(const TNFENotaFiscalItem& Item) const
{
    // Each item ends with a bar, the last one too, so the items stay separable once joined:
    // "Manutenção" becomes "Manutencao|".
    return TStringUtils::RemoverAcentos(Item.Descricao()) + u'|';
}

// --- the service ---

QString TNFEGinfesCabecalho::Envio()
{
    // Differs from Consulta in also declaring the xsi prefix; the version is 3 in both.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns2:cabecalho versao=\"3\" xmlns:ns2=\"%1\" xmlns:xsi=\"%2\">"
           u"<versaoDados>3</versaoDados></ns2:cabecalho>"_s.arg(nfeGinfes(u"NamespaceCabecalho"),
                                                                 u"http://www.w3.org/2001/XMLSchema-instance"_s);
}

QString TNFEGinfesCabecalho::Consulta()
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns2:cabecalho versao=\"3\" xmlns:ns2=\"%1\">"
           u"<versaoDados>3</versaoDados></ns2:cabecalho>"_s.arg(nfeGinfes(u"NamespaceCabecalho"));
}

// The suffix is added without a test, so the configured address must come without it.
QString TNFEGinfesCabecalho::Endereco(const QString& URL) { return URL + u"?wsdl"_s; }

QString TNFEGinfesExportacao::EnviarLote(const QString& XML)
{
    // Batch and answer are kept in members, which the lambda reaches through this. If the call
    // raises, the logging below is skipped and FRetorno keeps its earlier value.
    FXMLLote = XML;
    TWebServiceUtils::ProtegerChamadaWS([this] {
        auto servico = GetServiceGinfesImpl(false, TNFEGinfesCabecalho::Endereco(URL()), TWebServiceUtils::ObterHTTPRIO());
        FRetorno = servico->RecepcionarLoteRpsV3(TNFEGinfesCabecalho::Envio(), FXMLLote);
    });
    TWebServiceUtils::Registrar(u"Retorno webservice:"_s, FRetorno);
    return FRetorno;
}

// --- answers ---

QString TNFERetornoGinfes::NamespaceConsultaLote() const
{
    // The query message's own namespace is the default one, and the shared types get the prefix
    // "tipos".
    return u"xmlns:tipos=\"%1\" xmlns=\"%2\""_s.arg(nfeGinfes(u"NamespaceTipos"), nfeGinfes(u"NamespaceConsultaLote"));
}

QString TNFERetornoGinfes::NamespaceConsultaSituacao() const
{
    return u"xmlns:tipos=\"%1\" xmlns=\"%2\""_s.arg(nfeGinfes(u"NamespaceTipos"), nfeGinfes(u"NamespaceConsultaSituacao"));
}

QString TNFERetornoGinfes::consultar(const std::function<QString(ServiceGinfesImpl&)>& Operacao)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        // The service lives for this one call. Operacao receives a reference to it and must not
        // keep it; the answer leaves as text.
        auto servico = GetServiceGinfesImpl(false, TNFEGinfesCabecalho::Endereco(URL()), CriarHTTPRIO());
        resposta = Operacao(*servico);
    });
    return resposta;
}

QString TNFERetornoGinfes::ConsultarLoteRps(const QString& XML)
{
    // XML is captured by reference, which holds because consultar runs the lambda before it
    // returns.
    return consultar([&XML](ServiceGinfesImpl& s) { return s.ConsultarLoteRpsV3(TNFEGinfesCabecalho::Consulta(), XML); });
}

QString TNFERetornoGinfes::ConsultarSituacaoLoteRps(const QString& XML)
{
    return consultar([&XML](ServiceGinfesImpl& s) { return s.ConsultarSituacaoLoteRpsV3(TNFEGinfesCabecalho::Consulta(), XML); });
}

// --- cities ---

TNFEBaseGinfesFactory::TNFEBaseGinfesFactory()
{
    // Common to the Ginfes cities: the constructors below set just FID and FNomeCidade, so the
    // provider class and the configuration frame are changed here for all of them.
    FNFEClass = Classe<TNFEBaseGinfes>();
    FFrameConfigClass = u"TFrameNFEGinfesConfig"_s;
}

TNFESaoCaetanoSulFactory::TNFESaoCaetanoSulFactory()
{
    // Each city has an FID of its own, so an entry copied for a new city needs a new one.
    FID = u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}"_s;
    FNomeCidade = u"São Caetano do Sul, SP"_s;
}

TNFESaoBernardoDoCampoFactory::TNFESaoBernardoDoCampoFactory()
{
    FID = u"{1728B965-1F17-4609-A21B-FD4090610790}"_s;
    FNomeCidade = u"São Bernardo do Campo, SP"_s;
}

TNFECamposDosGoytacazesFactory::TNFECamposDosGoytacazesFactory()
{
    FID = u"{1AC55326-3CDE-4E0A-9924-C9E3985A78CE}"_s;
    FNomeCidade = u"Campos dos Goytacazes, RJ"_s;
}
