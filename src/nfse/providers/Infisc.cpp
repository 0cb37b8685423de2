/*
 * Issues NFS-e for Caxias do Sul in two exchanges with the city. The provider checks
 * configuration, issuer and notes, then the generator writes one envioLote document with an NFS-e
 * element per RPS and stores each access key in its note. The export sends the signed batch and
 * reads the confirmation; later the return class sends a signed status request with the protocol
 * and reads the critique into the notes. Both go through TInfiscServico::Chamar. The generator's
 * formatted numbers and ISS total belong to the note in progress, so GerarRPS sets them before its
 * helpers run.
 */
#include "nfse/providers/Infisc.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEValidacao.h"
#include "nfse/NFEXml.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/AbrasfMensagens.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Same width as the padding in GerarRPS. rightJustified does not cut a longer number, so one with
// ten digits would lengthen the access key and shift the digits after it.
constexpr int kDigitosNumeroNF = 9;
constexpr int kDigitosIBGE = 7;
constexpr int kDigitosCodigoServico = 4;

// Shared by every generator in the process. It starts out invalid, which GerarInicioLote takes as
// a request for the real clock.
QDateTime gAgoraInfisc;

QString valorParametro(const TNFEParametroConfig& P, const QString& Chave)
{
    return P.GetParametro(Chave).Valor.toString();
}

} // namespace

// --- the provider ---

void TNFEInfisc::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    P.CriarCodigoCNAE().Requerido = false;
    P.CriarSimplesNacional();
    P.CriarAmbienteTeste();
    // The service and activity codes are required because gerarItens writes both into each item.
    P.CriarCodigoServico().Requerido = true;
    P.CriarCodigoAtividade().Requerido = true;
    P.CriarURLWebService().Requerido = true;
    P.CriarOutrasInformacoes().Requerido = false;
    P.CriarIncentivoCultural().Requerido = false;
    P.CriarRegimeEspecialTributacao().Requerido = false;
}

bool TNFEInfisc::AtualizarSituacaoAposRetorno(TListaNotasFiscais& NFs)
{
    // Each note alone ("EM" also needs the number the key carried); true when one was issued.
    TNFEBase::AtualizarSituacaoAposRetorno(NFs);
    // The base's own result is dropped. A batch with one issued and one refused note still answers
    // true, and an empty list answers false.
    return std::any_of(NFs.begin(), NFs.end(), [](const TNFENotaFiscal* nf) { return nf->Situacao == u"EM"_s; });
}

// Problems are recorded on the note rather than thrown, so one pass can collect several; the
// issuer and configuration checks below throw instead.
void TNFEInfisc::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    TNFEValidacaoRPS::ValidarDigitosNumero(NF, kDigitosNumeroNF);
    const TNFETomador& t = NF.Tomador();
    TCampos campos = cEndereco | cEnderecoNumero | cBairro | cCidade;
    // A customer abroad has no IBGE code to ask for: gerarTomador writes a fixed cMun in its
    // place.
    if (!t.Estrangeiro)
        campos |= cCodigoIBGE;
    TNFEValidacaoTomador::Validar(NF, campos);
    // gerarTomador writes the country's code and name side by side, so a named country without its
    // code is an error; with no country named, the code is not asked for.
    if (!t.Pais().isEmpty() && t.Codigo_SISBACEN.trimmed().isEmpty())
        NF.AdicionarErro(u"Código SISBACEN do país %1 não informado"_s.arg(t.Pais()));
    TNFEValidacaoTomador::ValidarTamanhoCEP(NF);
}

void TNFEInfisc::ValidarDadosPrestador(const TNFEPrestador& Prestador)
{
    // The length is what is compared, so a six-character code throws.
    if (Prestador.Codigo_IBGE().size() != kDigitosIBGE)
        throw EValidationError(u"Código IBGE da Cidade %1 é inválido. Deveria ter %2 dígitos"_s.arg(Prestador.Cidade()).arg(kDigitosIBGE));
}

void TNFEInfisc::ValidarConfiguracao(const TNFEParametroConfig& P)
{
    // Punctuation counts towards the length: "1401" passes, while "14.01" has five characters and
    // throws, even though gerarItens would strip the dot.
    if (valorParametro(P, u"NFECodigoServico"_s).trimmed().size() != kDigitosCodigoServico)
        throw EValidationError(u"Código do serviço conforme Lei Complementar 116 deve ter 4 dígitos."_s);
}

TClasseGeradorLote TNFEInfisc::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEInfiscGeradorLote>(); }
TClasseExportacao TNFEInfisc::ClasseExportacao() const { return TClasseExportacao::De<TNFEInfiscExportacao>(); }
TClasseRetorno TNFEInfisc::ClasseRetorno() const { return TClasseRetorno::De<TNFEInfiscRetorno>(); }
TClasseAssinadorLote TNFEInfisc::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEInfiscAssinadorLote>(); }

// --- the batch ---

TNFEInfiscGeradorLote::TNFEInfiscGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador)
    : TNFEBaseGeradorLote(Parametros, Prestador)
{
    // With blank values written out, an element that must be absent needs its own isEmpty test, as
    // xCpl, CEP and infAdic have.
    FXML->AdicionarValoresEmBranco = true;
    FXML->RemoverAcentos = true;
}

void TNFEInfiscGeradorLote::DefinirAgora(const QDateTime& Agora) { gAgoraInfisc = Agora; }

QString TNFEInfiscGeradorLote::IE(const TNFEPessoa& Pessoa)
{
    // Tested before the person check, so an individual abroad gets an empty text and not "ISENTO".
    if (Pessoa.Estrangeiro)
        return {};
    if (Pessoa.IsPessoaFisica() || Pessoa.IE_RG().trimmed().compare(u"ISENTO"_s, Qt::CaseInsensitive) == 0)
        return u"ISENTO"_s;
    // A company with a blank registration also ends up empty, since no digits are left.
    return TStringUtils::SomenteNumeros(Pessoa.IE_RG());
}

void TNFEInfiscGeradorLote::GerarInicioLote()
{
    // A clock fixed by DefinirAgora wins; otherwise the current local time is used.
    const QDateTime agora = gAgoraInfisc.isValid() ? gAgoraInfisc : QDateTime::currentDateTime();
    // Stays open across all the GerarRPS calls until GerarFimLote closes it.
    XML().AbrirTag(u"envioLote"_s + TNFEXml::Atributo(u"versao"_s, u"1.0"_s));
    XML().AbrirFecharTag(u"CNPJ"_s, FPrestador.CPF_CNPJ());
    XML().AbrirFecharTag(u"dhTrans"_s, agora.toString(FormatoDataHoraTransmissao()));
}

bool TNFEInfiscGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    TNFEBaseGeradorLote::GerarRPS(NF);
    // The total starts again for each note; otherwise the ISS of the previous one would be carried
    // into vISS and vtLiq.
    FTotalISS = Currency();
    // The number and batch are padded on the left, the series on the right: number 123 gives
    // "000000123", batch "45" gives "000000045" and series "1" gives "100".
    FNumeroNFFormatado = QString::number(NF.NumeroNF).rightJustified(9, u'0');
    FSerieNFFormatada = NF.SerieNF.leftJustified(3, u'0');
    FLoteFormatado = FLoteAtual->NumeroLote.rightJustified(9, u'0');
    // With a 14-digit CNPJ the parts come to 2+14+2+3+9+9 = 39 characters. The last one is the
    // padded batch number, so the same note in the same batch gets the same key again. The key
    // stays in the note because the critique identifies each NFS-e by it.
    NF.NFECodigoVerificacao = TNFEInfiscCodigoNumerico::Calcular(u"43"_s, FPrestador.CPF_CNPJ(), u"98"_s, FSerieNFFormatada,
                                                                 FNumeroNFFormatado, FLoteFormatado);

    XML().AbrirTag(u"NFS-e"_s);
    XML().AbrirTag(u"infNFSe"_s + TNFEXml::Atributo(u"versao"_s, u"1.1"_s));
    XML().AbrirTag(u"Id"_s);
    // The batch number goes out padded, while serie and nNFS-e below are the plain values; their
    // padded forms serve the key alone.
    XML().AbrirFecharTag(u"cNFS-e"_s, FLoteFormatado);
    XML().AbrirFecharTag(u"mod"_s, u"98"_s);
    XML().AbrirFecharTag(u"serie"_s, NF.SerieNF);
    XML().AbrirFecharTag(u"nNFS-e"_s, QString::number(NF.NumeroNF));
    XML().AbrirFecharTag(u"dEmi"_s, NF.DataEmissao.toString(u"yyyy-MM-dd"_s));
    XML().AbrirFecharTag(u"hEmi"_s, NF.DataEmissao.toString(u"hh:mm"_s));
    XML().AbrirFecharTag(u"tpNF"_s, u"1"_s);
    XML().AbrirFecharTag(u"refNF"_s, NF.NFECodigoVerificacao);
    XML().AbrirFecharTag(u"tpImp"_s, u"1"_s);
    XML().AbrirFecharTag(u"tpEmis"_s, u"N"_s);
    // "2" when the test environment is switched on, "1" otherwise.
    XML().AbrirFecharTag(u"ambienteEmi"_s, FParametros.GetParametro(u"NFEAmbienteDeTeste"_s).Valor.toBool() ? u"2"_s : u"1"_s);
    XML().AbrirFecharTag(u"formaEmi"_s, u"2"_s);
    XML().AbrirFecharTag(u"empreitadaGlobal"_s, u"2"_s);
    XML().FecharTag(u"Id"_s);
    gerarPrestador();
    gerarTomador(NF);
    // Items must come before the total, since gerarItens adds up the FTotalISS that gerarTotal
    // writes.
    gerarItens(NF);
    gerarTotal(NF);
    XML().AbrirFecharTag(u"infAdicLT"_s, FPrestador.Codigo_IBGE());
    if (const QString adicionais = informacoesAdicionais(NF); !adicionais.isEmpty())
        XML().AbrirFecharTag(u"infAdic"_s, adicionais);
    XML().AbrirFecharTag(u"infAdicAT"_s, u"1"_s);
    XML().FecharTag(u"infNFSe"_s);
    XML().FecharTag(u"NFS-e"_s);
    // Tells whether the ISS is withheld on this note, not whether the generation succeeded.
    return FISSRetidoNaFonte;
}

// Street, number, complement (only when there is one) and district of either party.
void TNFEInfiscGeradorLote::gerarLogradouro(const TNFEPessoa& Pessoa)
{
    XML().AbrirFecharTag(u"xLgr"_s, Pessoa.Endereco());
    XML().AbrirFecharTag(u"nro"_s, Pessoa.EnderecoNro());
    if (!Pessoa.Complemento().isEmpty())
        XML().AbrirFecharTag(u"xCpl"_s, Pessoa.Complemento());
    XML().AbrirFecharTag(u"xBairro"_s, Pessoa.Bairro());
}

void TNFEInfiscGeradorLote::gerarPrestador()
{
    const TNFEPrestador& p = FPrestador;
    XML().AbrirTag(u"prest"_s);
    XML().AbrirFecharTag(u"CNPJ"_s, p.CPF_CNPJ());
    XML().AbrirFecharTag(u"xNome"_s, p.RazaoSocial());
    XML().AbrirFecharTag(u"IM"_s, p.InscricaoMunicipal());
    XML().AbrirFecharTag(u"xEmail"_s, p.Email());
    XML().AbrirTag(u"end"_s);
    gerarLogradouro(p);
    XML().AbrirFecharTag(u"cMun"_s, p.Codigo_IBGE());
    XML().AbrirFecharTag(u"xMun"_s, p.Cidade());
    XML().AbrirFecharTag(u"UF"_s, p.UF);
    XML().AbrirFecharTag(u"CEP"_s, p.CEP());
    XML().AbrirFecharTag(u"cPais"_s, u"1058"_s);
    XML().AbrirFecharTag(u"xPais"_s, u"Brasil"_s);
    XML().FecharTag(u"end"_s);
    XML().AbrirFecharTag(u"fone"_s, p.Telefone());
    // Written even when it is "ISENTO" or empty, unlike the customer's, which gerarTomador leaves
    // out in both cases.
    XML().AbrirFecharTag(u"IE"_s, IE(p));
    XML().AbrirFecharTag(u"regimeTrib"_s, FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool() ? u"1"_s : u"3"_s);
    XML().FecharTag(u"prest"_s);
}

void TNFEInfiscGeradorLote::gerarTomador(const TNFENotaFiscal& NF)
{
    const TNFETomador& t = NF.Tomador();
    XML().AbrirTag(u"TomS"_s);
    // Whatever document a foreign customer has is replaced by an all-zero CPF; the fixed city and
    // state values below go with it, and no CEP is written.
    if (t.Estrangeiro)
        XML().AbrirFecharTag(u"CPF"_s, u"00000000000"_s);
    else
        XML().AbrirFecharTag(t.IsPessoaFisica() ? u"CPF"_s : u"CNPJ"_s, t.CPF_CNPJ());
    XML().AbrirFecharTag(u"xNome"_s, t.RazaoSocial());
    XML().AbrirTag(u"ender"_s);
    gerarLogradouro(t);
    if (t.Estrangeiro) {
        XML().AbrirFecharTag(u"cMun"_s, u"9999999"_s);
        XML().AbrirFecharTag(u"xMun"_s, u"EXTERIOR"_s);
        XML().AbrirFecharTag(u"UF"_s, u"EX"_s);
    } else {
        XML().AbrirFecharTag(u"cMun"_s, t.Codigo_IBGE());
        XML().AbrirFecharTag(u"xMun"_s, t.Cidade());
        XML().AbrirFecharTag(u"UF"_s, t.UF);
        if (!t.CEP().isEmpty())
            XML().AbrirFecharTag(u"CEP"_s, t.CEP());
    }
    // Written for customers at home and abroad alike, outside the branch above.
    XML().AbrirFecharTag(u"cPais"_s, t.Codigo_SISBACEN);
    XML().AbrirFecharTag(u"xPais"_s, t.Pais());
    XML().FecharTag(u"ender"_s);
    if (!t.Email().isEmpty())
        XML().AbrirFecharTag(u"xEmail"_s, t.Email());
    if (const QString ie = IE(t); !ie.isEmpty() && ie != u"ISENTO"_s)
        XML().AbrirFecharTag(u"IE"_s, ie);
    if (!t.InscricaoMunicipal().isEmpty())
        XML().AbrirFecharTag(u"IM"_s, t.InscricaoMunicipal());
    XML().FecharTag(u"TomS"_s);
}

void TNFEInfiscGeradorLote::gerarItens(const TNFENotaFiscal& NF)
{
    // Three cases follow. Withheld ISS goes into ISSST, whatever the Simples setting; ISS not
    // withheld goes inside serv for an issuer outside Simples; for one in Simples neither block is
    // written and the total stays zero.
    const bool simples = FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool();
    const Currency aliquota = FPrestador.AliquotaISS;
    const QString servico = TStringUtils::SomenteNumeros(valorParametro(FParametros, u"NFECodigoAtividade"_s));
    const QString lc116 = TStringUtils::SomenteNumeros(valorParametro(FParametros, u"NFECodigoServico"_s));
    // Numbering restarts in each note and the first item is 1.
    int n = 0;
    for (const auto& item : NF.Items()) {
        // Currency keeps four decimals: the item's ISS as the city sums it.
        const Currency iss = aliquota * item->Valor / 100;
        XML().AbrirTag(u"det"_s);
        XML().AbrirFecharTag(u"nItem"_s, QString::number(++n));
        XML().AbrirTag(u"serv"_s);
        XML().AbrirFecharTag(u"cServ"_s, servico);
        XML().AbrirFecharTag(u"cLCServ"_s, lc116);
        XML().AbrirFecharTag(u"xServ"_s, item->Descricao());
        XML().AbrirFecharTag(u"localTributacao"_s, FPrestador.Codigo_IBGE());
        XML().AbrirFecharTag(u"localVerifResServ"_s, u"1"_s);
        XML().AbrirFecharTag(u"uTrib"_s, u"UN"_s);
        XML().AbrirFecharTag(u"qTrib"_s, u"1"_s);
        XML().AbrirFecharTag(u"vUnit"_s, FormatarValor(item->Valor));
        XML().AbrirFecharTag(u"vServ"_s, FormatarValor(item->Valor));
        // This condition and the ISSST one below exclude each other, so an item's ISS enters
        // FTotalISS at most once.
        if (!simples && !FISSRetidoNaFonte) {
            XML().AbrirFecharTag(u"vBCISS"_s, FormatarValor(item->Valor));
            XML().AbrirFecharTag(u"pISS"_s, FormatarValor(aliquota));
            XML().AbrirFecharTag(u"vISS"_s, FormatarValor(iss));
            // The unformatted value is added: three items of 150.50 at 3% give 4.515 each and a
            // total of 13.545, with no formatting between the sums.
            FTotalISS += iss;
        }
        XML().FecharTag(u"serv"_s);
        // ISSST is a sibling of serv inside det, so serv has to be closed first.
        if (FISSRetidoNaFonte) {
            XML().AbrirTag(u"ISSST"_s);
            XML().AbrirFecharTag(u"vBCST"_s, FormatarValor(item->Valor));
            XML().AbrirFecharTag(u"pISSST"_s, FormatarValor(aliquota));
            XML().AbrirFecharTag(u"vISSST"_s, FormatarValor(iss));
            XML().FecharTag(u"ISSST"_s);
            FTotalISS += iss;
        }
        XML().FecharTag(u"det"_s);
    }
}

void TNFEInfiscGeradorLote::gerarTotal(const TNFENotaFiscal& NF)
{
    XML().AbrirTag(u"total"_s);
    XML().AbrirFecharTag(u"vServ"_s, FormatarValor(NF.ValorTotal));
    XML().AbrirFecharTag(u"vtNF"_s, FormatarValor(NF.ValorTotal));
    // Only withheld ISS lowers the net value. For one item of 1000.00 at 3%, vISS is 30.00 in both
    // cases, but vtLiq is 970.00 when withheld and 1000.00 when not.
    XML().AbrirFecharTag(u"vtLiq"_s, FormatarValor(FISSRetidoNaFonte ? NF.ValorTotal - FTotalISS : NF.ValorTotal));
    XML().AbrirTag(u"ISS"_s);
    XML().AbrirFecharTag(u"vBCISS"_s, FormatarValor(NF.ValorTotal));
    XML().AbrirFecharTag(u"vISS"_s, FormatarValor(FTotalISS));
    XML().FecharTag(u"ISS"_s);
    XML().FecharTag(u"total"_s);
}

QString TNFEInfiscGeradorLote::informacoesAdicionais(const TNFENotaFiscal& NF) const
{
    QString texto = valorParametro(FParametros, u"NFEOutrasInformacoes"_s).trimmed() + u' ' + NF.TextoValorAproxTributos();
    // The pair is replaced first so that a Windows line break becomes one space and not two.
    texto.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    // Also removes the joining space when either text is empty; if both are, the result is empty
    // and GerarRPS leaves out infAdic.
    return texto.trimmed();
}

void TNFEInfiscGeradorLote::GerarFimLote() { XML().FecharTag(u"envioLote"_s); }

// --- the service ---

const char16_t* const TInfiscServico::Caminho = u"/portal/Servicos";

// Takes ownership of the transport, so each call needs a new one.
QString TInfiscServico::Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const QString& Operacao, const QString& XML)
{
    const QString ns = NFSeEnderecos::Obter(u"Infisc"_s, u"Namespace"_s);
    Rio->Binding.Namespace = ns;
    Rio->Binding.SOAPAction = QString();
    Rio->Binding.RPC = true;
    Rio->Binding.Servico = u"ServicosService"_s;
    Rio->Binding.Porta = u"ServicosPort"_s;
    // An empty address: the city's test server.
    Rio->URL = URL.isEmpty() ? NFSeEnderecos::Obter(u"Infisc"_s, u"Endereco"_s) + QString::fromUtf16(Caminho) : URL;
    // The three values are filled in together, so a "%1" inside the XML is left as it is. The
    // operation name fills both the opening and the closing tag.
    const QString corpo = u"<ns1:%1 xmlns:ns1=\"%2\">%3</ns1:%1>"_s.arg(Operacao, TNFEXml::Escapar(ns), THTTPRIO::Parte(u"xml"_s, XML));
    QString resultado;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        const QByteArray envelope = Rio->Executar(Rio->Envelope(corpo).toUtf8(), QString());
        // An empty answer is not an error here: the caller receives an empty text.
        if (envelope.trimmed().isEmpty())
            return;
        const TNFERespostaXML doc(envelope);
        // The first element in Body is the operation's response, and the first element inside that
        // is its result part.
        xmlNodePtr resposta = TNFERespostaXML::PrimeiroElemento(TNFERespostaXML::Localizar(doc.Raiz(), "Body"));
        xmlNodePtr parte = TNFERespostaXML::PrimeiroElemento(resposta);
        if (!parte)
            throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém o resultado de %1."_s.arg(Operacao));
        // The text is taken here because the nodes come from doc, which ends with the lambda.
        resultado = TAbrasfMensagens::TextoParte(parte);
    });
    return resultado;
}

void TNFEInfiscExportacao::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    QString erro;
    // The batch's lines are sent as one text, and every call of the lambda creates its own
    // transport. No value back means the delivery failed, with the reason in erro.
    const std::optional<QString> resposta = Entregar(
        u"XML Exportado:"_s, Lote.Lote().join(u'\n'),
        [this](const QString& x) { return TInfiscServico::Chamar(CriarHTTPRIO(), URL(), u"enviarLoteNotas"_s, x); },
        TNFEAbrasfUtils::ErroEnvioRPS(u"%1"_s), erro, u"XML Retorno:"_s);
    if (!resposta) {
        // The batch is sent as a whole, so its failure is recorded on each of its notes and there
        // is no confirmation to read.
        for (TNFENotaFiscal* nf : NFs)
            nf->AdicionarErro(erro);
        return;
    }
    LerConfirmacao(*resposta, NFs);
}

// --- the return ---

void TNFEInfiscRetorno::Processar(TListaNotasFiscais& NFs)
{
    TNFEBaseRetorno::Processar(NFs);
    // The batch is identified by the issuer's CNPJ and the protocol, both escaped because they are
    // placed directly into the XML text.
    const QString pedido =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><pedidoStatusLote versao=\"1.0\"><CNPJ>%1</CNPJ><cLote>%2</cLote></pedidoStatusLote>"_s.arg(
            TNFEXml::Escapar(FPrestador.CPF_CNPJ()), TNFEXml::Escapar(FProtocolo));
    // The request itself is signed before it is sent, as the batch was.
    const QString assinado = AssinadorXML().AssinarXML(pedido);
    const QString resposta = TInfiscServico::Chamar(CriarHTTPRIO(), URL(), u"obterCriticaLote"_s, assinado);
    // Logged before it is read, so the answer is on record even if LerCritica fails on it.
    TWebServiceUtils::Registrar(u"XML Retorno Situação Lote: "_s, resposta);
    LerCritica(resposta, NFs);
}

// --- the city ---

TNFECaxiasDoSulFactory::TNFECaxiasDoSulFactory()
{
    FNFEClass = Classe<TNFEInfisc>();
    // Given as text, so the name has to follow any renaming of the frame class.
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
    FID = u"{B8CDF43D-7A92-4793-A1EB-42CFE4FAD047}"_s;
    FNomeCidade = u"Caxias Do Sul, RS"_s;
}
