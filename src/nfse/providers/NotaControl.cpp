/*
 * Connects the ABRASF flow to the ISSNet service. The provider checks the settings and names the
 * classes for writing, signing, sending, querying and cancelling, which the inherited flow then
 * works with. The batch writer adapts tags, namespaces and values, switching the tag prefix on and
 * off at fixed points. Sending, queries and cancellation all go through one helper that makes the
 * call and hands back the answer's text, and refusals are turned into messages with the same
 * complex types namespace the requests declare.
 */
#include "nfse/providers/NotaControl.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/NotaControlWSClient.h"

using namespace Qt::StringLiterals;

namespace {

// Used both for the tc prefix in requests and for finding the message fields in answers, so the
// two sides stay on one namespace.
QString nfeNotaControlTipos() { return TNFEBaseNotaControl::NamespaceEsquema(u"tipos_complexos.xsd"); }

// One call of the service at the company's address, inside the protected call.
QString chamarNotaControl(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const std::function<QString(ServicosSoap&)>& Operacao)
{
    // Declared outside the lambda because the answer has to outlive the service object, which is
    // destroyed when the lambda ends.
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        // The move leaves Rio null, so the caller's object serves a single run of this lambda;
        // GetServicosSoap takes a new one when it is handed null.
        auto servico = GetServicosSoap(false, URL, std::move(Rio));
        resposta = Operacao(*servico);
    });
    return resposta;
}

} // namespace

// --- provider ---

QString TNFEBaseNotaControl::NamespaceEsquema(const char16_t* Arquivo)
{
    // The two parts are joined with nothing between them, so the configured address must bring its
    // own final separator.
    return NFSeEnderecos::Obter(u"ISSNet"_s, u"Esquemas"_s) + QString::fromUtf16(Arquivo);
}

void TNFEBaseNotaControl::CriarParametros(TNFEParametroConfig& P)
{
    // The base goes first: NFECodigoCNAE is not created in this method, it is just made mandatory
    // further down.
    TNFEBaseAbrasf::CriarParametros(P);
    P.CriarURLWebService();
    P.GetParametro(u"NFECodigoCNAE"_s).Requerido = true;
}

void TNFEBaseNotaControl::ValidarDadosPrestador(const TNFEPrestador& Prestador)
{
    // The base checks come before the family's own rule that a rate equal to zero counts as not
    // informed and throws.
    TNFEBaseAbrasf::ValidarDadosPrestador(Prestador);
    if (Prestador.AliquotaISS == Currency())
        throw EValidationError(u"É necessário informar %1 nas configurações da nota fiscal eletrônica."_s.arg(u"Alíquota ISS"_s));
}

// The test is on the length of the text, so an empty code is refused along with 09.02, which has
// five characters.
void TNFEBaseNotaControl::ValidarConfiguracao(const TNFEParametroConfig& P)
{
    // The city takes the service's main code only: 9, not 09.02.
    if (P.GetParametro(u"NFECodigoServico"_s).Valor.toString().size() != 1)
        throw EValidationError(u"O código de serviço está inválido.\r\n\r\nUtilize somente o código principal do serviço.\r\n"
                               u"Se o código for 09.02, utilize somente 9."_s);
}

TClasseGeradorLote TNFEBaseNotaControl::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEBaseNotaControlGeradorLote>(); }
// Sending is the one piece that Anápolis swaps, by overriding this method; the other classes named
// here serve it as they are.
TClasseExportacao TNFEBaseNotaControl::ClasseExportacao() const { return TClasseExportacao::De<TNFENotaControlExportacao>(); }
TClasseRetorno TNFEBaseNotaControl::ClasseRetorno() const { return TClasseRetorno::De<TNFENotaControlRetorno>(); }
TClasseAssinadorLote TNFEBaseNotaControl::ClasseAssinadorLote() const
{
    return TClasseAssinadorLote::De<TNFENotaControlAssinadorLote>();
}
TClasseCancelamento TNFEBaseNotaControl::ClasseCancelamento() const { return TClasseCancelamento::De<TNFENotaControlCancelamento>(); }

// --- batch writer ---

QString TNFEBaseNotaControlGeradorLote::NamespaceLote() const
{
    // The tc declared here is the prefix that AbrirLoteRps sets for the batch contents; changing
    // one without the other leaves tags with an undeclared prefix.
    return u"xmlns=\"%1\" xmlns:tc=\"%2\""_s.arg(TNFEBaseNotaControl::NamespaceEsquema(u"servico_enviar_lote_rps_envio.xsd"),
                                                 nfeNotaControlTipos());
}

QString TNFEBaseNotaControlGeradorLote::NamespaceCancelamento() const
{
    // The p1 prefix belongs to the root from TagCancelamento, and tc to the part opened by
    // AbrirInfPedidoCancelamento.
    return u"xmlns:p1=\"%1\" xmlns:tc=\"%2\" xmlns:ts=\"%3\""_s.arg(
        TNFEBaseNotaControl::NamespaceEsquema(u"servico_cancelar_nfse_envio.xsd"), nfeNotaControlTipos(),
        TNFEBaseNotaControl::NamespaceEsquema(u"tipos_simples.xsd"));
}

void TNFEBaseNotaControlGeradorLote::AbrirLoteRps()
{
    // The tag is opened before the prefix is set, so LoteRps itself goes without "tc:" and its
    // contents with it.
    XML().AbrirTag(u"LoteRps"_s);
    // Everything inside the batch is of the complex types.
    XML().PrefixoTag = u"tc:"_s;
}

void TNFEBaseNotaControlGeradorLote::FecharLoteRps()
{
    // Cleared before the base closes the batch, so that the closing tag matches the LoteRps that
    // was opened without a prefix.
    XML().PrefixoTag.clear();
    TNFEABrasfGeradorLote::FecharLoteRps();
}

void TNFEBaseNotaControlGeradorLote::GerarIdentificacaoPrestador()
{
    XML().AbrirTag(u"CpfCnpj"_s);
    XML().AbrirFecharTag(u"Cnpj"_s, FPrestador.CPF_CNPJ());
    XML().FecharTag(u"CpfCnpj"_s);
}

void TNFEBaseNotaControlGeradorLote::GerarIdentificacaoPrestadorCancelamento()
{
    // The cancellation takes the bare Cnpj, without the CpfCnpj wrapper that the batch has around
    // it.
    XML().AbrirFecharTag(u"Cnpj"_s, FPrestador.CPF_CNPJ());
}

Currency TNFEBaseNotaControlGeradorLote::ValorIss(const TNFENotaFiscal& NF) const
{
    // The tax is calculated with the inherited FAliquota, while TextoAliquota prints
    // FPrestador.AliquotaISS. A change to how the rate is held must keep the two in step.
    return (BaseCalculo(NF) * FAliquota).roundToCents();
}

QString TNFEBaseNotaControlGeradorLote::TextoAliquota() const { return FormatarValor(FPrestador.AliquotaISS); }

void TNFEBaseNotaControlGeradorLote::GerarValoresAdicionais(TNFENotaFiscal&)
{
    // The note is not consulted: the five amounts are fixed, and the order of this list is the
    // order of the tags in the XML.
    for (const char16_t* tag : {u"ValorPis", u"ValorCofins", u"ValorInss", u"ValorIr", u"ValorCsll"})
        XML().AbrirFecharTag(QString::fromUtf16(tag), u"0.00"_s);
}

void TNFEBaseNotaControlGeradorLote::GerarComplementoValores()
{
    XML().AbrirFecharTag(u"DescontoIncondicionado"_s, u"0.00"_s);
    XML().AbrirFecharTag(u"DescontoCondicionado"_s, u"0.00"_s);
}

QString TNFEBaseNotaControlGeradorLote::CodigoServico() const
{
    // Takes the separators out of the inherited code, so 09.02 would become 0902.
    return TStringUtils::SomenteNumeros(TNFEABrasfGeradorLote::CodigoServico());
}

// Contem is asked first because the test setting need not exist; without it, or with it off, the
// inherited city code is used.
QString TNFEBaseNotaControlGeradorLote::CodigoMunicipioPrestador() const
{
    // The test environment knows one city only.
    if (FParametros.Contem(u"NFEAmbienteDeTeste"_s) && FParametros.GetParametro(u"NFEAmbienteDeTeste"_s).Valor.toBool())
        return u"999"_s;
    return TNFEABrasfGeradorLote::CodigoMunicipioPrestador();
}

// The declaration is written through AbrirTag with the question marks as part of the name. It
// needs an empty PrefixoTag and has no matching FecharTag.
void TNFEBaseNotaControlGeradorLote::IniciarCancelamento() { XML().AbrirTag(u"?xml version=\"1.0\" encoding=\"utf-8\"?"_s); }

void TNFEBaseNotaControlGeradorLote::AbrirInfPedidoCancelamento()
{
    // Set before the tag is opened, the reverse of AbrirLoteRps, because InfPedidoCancelamento
    // carries the prefix itself.
    XML().PrefixoTag = u"tc:"_s;
    XML().AbrirTag(u"InfPedidoCancelamento"_s);
}

void TNFEBaseNotaControlGeradorLote::FecharInfPedidoCancelamento()
{
    // Closed while the prefix is still on, to match its opening; clearing it afterwards leaves the
    // outer tags without one.
    XML().FecharTag(u"InfPedidoCancelamento"_s);
    XML().PrefixoTag.clear();
}

// --- signing ---

void TNFENotaControlAssinadorLote::AssinarLoteCancelamento(TNFELote& Lote)
{
    // The signer finds elements by their local name: tc:InfPedidoCancelamento.
    Lote.Lote() = AssinarTag(u"InfPedidoCancelamento"_s, Lote.Lote().join(u'\n')).split(u'\n');
}

// --- delivery ---

QString TNFENotaControlExportacao::EnviarLote(const QString& XML)
{
    FXMLLote = XML;
    // The lambda reads the XML from the field, so FXMLLote has to be set before the call.
    FRetornoWebService = chamarNotaControl(CriarHTTPRIO(), URL(), [this](ServicosSoap& s) { return s.RecepcionarLoteRps(FXMLLote); });
    return FRetornoWebService;
}

void TNFENotaControlExportacao::ProcessarErro(xmlNodePtr No)
{
    FErroRetorno = TNFENotaControlXML(No, nfeNotaControlTipos()).ObterMensagemErro(No);
}

void TNFEAnapolisExportacao::ProcessarErro(xmlNodePtr No)
{
    // The usual message is built first and stays in place for the other codes. For E004, compared
    // without surrounding blanks, it is then replaced as a whole.
    TNFENotaControlExportacao::ProcessarErro(No);
    if (TNFENotaControlXML(No, nfeNotaControlTipos()).ObterCodigo(No).trimmed() == u"E004"_s)
        FErroRetorno = QString::fromUtf16(kMensagemE004Anapolis);
}

QString TNFENotaControlCancelamento::EnviarCancelamento(const QString& XML)
{
    FXMLLote = XML;
    FXMLRetorno = chamarNotaControl(CriarHTTPRIO(), URL(), [this](ServicosSoap& s) { return s.CancelarNfse(FXMLLote); });
    return FXMLRetorno;
}

// Uses the cancellation's own text builder, which leaves out the separators of empty parts, unlike
// the message for a refused batch.
void TNFENotaControlCancelamento::ProcessarErro(xmlNodePtr No) { ErroRetorno = MensagemCancelamentoNotaControl(No, nfeNotaControlTipos()); }

// --- answers ---

QString TNFENotaControlRetorno::NamespaceConsultaLote() const
{
    return u"xmlns=\"%1\" xmlns:ts=\"%2\" xmlns:tc=\"%3\""_s.arg(TNFEBaseNotaControl::NamespaceEsquema(u"servico_consultar_lote_rps_envio.xsd"),
                                                                 TNFEBaseNotaControl::NamespaceEsquema(u"tipos_simples.xsd"),
                                                                 nfeNotaControlTipos());
}

QString TNFENotaControlRetorno::NamespaceConsultaSituacao() const
{
    return u"xmlns=\"%1\" xmlns:tc=\"%2\""_s.arg(
        TNFEBaseNotaControl::NamespaceEsquema(u"servico_consultar_situacao_lote_rps_envio.xsd"), nfeNotaControlTipos());
}

void TNFENotaControlRetorno::GerarDocumentoPrestador()
{
    // The base writes the document itself; this adds the CpfCnpj wrapper, as
    // GerarIdentificacaoPrestador does in the batch.
    FXML.AbrirTag(u"CpfCnpj"_s);
    TNFEBaseRetornoAbrasf::GerarDocumentoPrestador();
    FXML.FecharTag(u"CpfCnpj"_s);
}

std::unique_ptr<TNFEAbrasfRetornoXML> TNFENotaControlRetorno::ClasseRetornoXML() const
{
    return std::make_unique<TNFENotaControlRetornoXML>(nfeNotaControlTipos());
}

std::unique_ptr<TNFEAbrasfSituacaoLoteXML> TNFENotaControlRetorno::ClasseSituacaoLoteXML() const
{
    return std::make_unique<TNFENotaControlSituacaoLoteXML>(nfeNotaControlTipos());
}

QString TNFENotaControlRetorno::ConsultarLoteRps(const QString& XML)
{
    // Capturing XML by reference holds because the operation has finished by the time
    // chamarNotaControl returns.
    return chamarNotaControl(CriarHTTPRIO(), URL(), [&XML](ServicosSoap& s) { return s.ConsultarLoteRps(XML); });
}

QString TNFENotaControlRetorno::ConsultarSituacaoLoteRps(const QString& XML)
{
    return chamarNotaControl(CriarHTTPRIO(), URL(), [&XML](ServicosSoap& s) { return s.ConsultarSituacaoLoteRPS(XML); });
}

// --- cities ---

TClasseExportacao TNFEAnapolis::ClasseExportacao() const { return TClasseExportacao::De<TNFEAnapolisExportacao>(); }

TNFEBaseNotaControlFactory::TNFEBaseNotaControlFactory()
{
    // No identifier or city name is set here; a city's factory adds them.
    FNFEClass = Classe<TNFEBaseNotaControl>();
    FFrameConfigClass = u"TFrameNFENotaControlConfig"_s;
}

TNFEAnapolisFactory::TNFEAnapolisFactory()
{
    // The base constructor has already run, so this replaces the family's class, while the
    // settings frame set there remains.
    FNFEClass = Classe<TNFEAnapolis>();
    FID = u"{AA210111-81E7-4250-A0EE-4759700231AC}"_s;
    FNomeCidade = u"Anápolis, GO"_s;
}
