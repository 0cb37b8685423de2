/*
 * Carries a batch of service notes to the Betha web service and brings the issued numbers back.
 * The batch is generated, signed RPS by RPS and then as a whole, and posted in a SOAP envelope
 * whose inner answer goes on to the base class. The result is fetched later, by protocol: one
 * query asks for the batch status, and only status 4 leads to the second query, whose items are
 * matched to the notes by RPS number. Every envelope is unwrapped by TBethaEnvelope before its
 * content is used, and the namespace of batch and queries comes from one lookup.
 */
#include "nfse/providers/Betha.h"

#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by the batch root, where it is bound to the prefix e, and by both return queries, where
// it is the default namespace, so the two sides cannot drift apart.
QString namespaceBetha() { return NFSeEnderecos::Obter(u"Betha"_s, u"Namespace"_s); }

} // namespace

void TNFEBetha::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasf::CriarParametros(P);
    P.CriarURLWebService();
}

// These overrides are how the Betha variants get used: each wraps one class for the base, which
// knows only the wrapper types.
TClasseGeradorLote TNFEBetha::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEBethaGeradorLote>(); }
TClasseExportacao TNFEBetha::ClasseExportacao() const { return TClasseExportacao::De<TNFEBethaExportacao>(); }
TClasseRetorno TNFEBetha::ClasseRetorno() const { return TClasseRetorno::De<TNFEBethaRetorno>(); }
TClasseAssinadorLote TNFEBetha::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEBethaAssinadorLote>(); }
TClasseCancelamento TNFEBetha::ClasseCancelamento() const { return TClasseCancelamento::De<TNFEBethaCancelamento>(); }

// --- the batch ---

QString TNFEBethaGeradorLote::NamespaceLote() const { return u"xmlns:e=\"%1\""_s.arg(namespaceBetha()); }

// Batch number 12 gives the id "Lote_12".
QString TNFEBethaGeradorLote::IdLote() const { return TStringHelperEx::Format(u"Lote_%s"_s, FLoteAtual->NumeroLote); }

void TNFEBethaGeradorLote::GerarValorIss(TNFENotaFiscal& NF)
{
    // The inherited elements are written first, so ValorIssRetido lands right after them. It
    // repeats the same ValorIss amount and appears only when the customer withholds the tax.
    TNFEABrasfGeradorLote::GerarValorIss(NF);
    if (NF.Tomador().ReterISS)
        XML().AbrirFecharTag(u"ValorIssRetido"_s, FormatarValor(ValorIss(NF)));
}

// --- signing ---

QString TNFEBethaAssinadorLote::SemDeclaracao(const QString& XML)
{
    // Trimming comes first because the declaration is recognised only at the very start of the
    // text. It has to go before the text is embedded in a batch or an envelope, since XML allows a
    // declaration only at the beginning of a document.
    QString r = XML.trimmed();
    if (r.startsWith(u"<?xml"_s)) {
        const qsizetype fim = r.indexOf(u"?>"_s);
        // The 2 skips the closing "?>" itself; the second trim drops the line break that usually
        // follows it.
        r = r.mid(fim + 2).trimmed();
    }
    return r;
}

QString TNFEBethaAssinadorLote::SubstituirListaRps(const QString& Lote, const QString& ListaRps)
{
    const QString abertura = u"<ListaRps>"_s;
    // The opening tag is matched literally, so a ListaRps with attributes or a prefix is not
    // found. The closing tag is searched from that point on, and a missing opening tag also leaves
    // fim at -1, so one test covers both cases.
    const qsizetype inicio = Lote.indexOf(abertura);
    const qsizetype fim = inicio < 0 ? -1 : Lote.indexOf(u"</ListaRps>"_s, inicio);
    if (fim < 0)
        throw EValidationError(u"Erro ao assinar o lote: %1"_s.arg(u"a lista de RPS não foi encontrada."_s));
    // Both tags survive: the left part ends after the 10 characters of the opening tag and the
    // right part starts at the closing one. With the opening tag at index 20, the first 30
    // characters are kept.
    return Lote.left(inicio + abertura.size()) + ListaRps + Lote.mid(fim);
}

QString TNFEBethaAssinadorLote::AssinarCadaRps(const QString& Lote, const std::function<QString(const QString&)>& Assinar)
{
    QString assinados;
    {
        // The nodes belong to doc, so they are used only inside this block; what leaves it is
        // plain text in assinados.
        const TNFERespostaXML doc(Lote);
        // The list is looked for one level down, under the first element inside the root.
        xmlNodePtr lista = TNFERespostaXML::Filho(TNFERespostaXML::PrimeiroElemento(doc.Raiz()), "ListaRps");
        for (xmlNodePtr rps = TNFERespostaXML::Filho(lista, "Rps"); rps; rps = TNFERespostaXML::ProximoElemento(rps)) {
            // Each RPS is copied out as text and laid out through the pointer to linhas before
            // Assinar sees it. The order matters: whitespace changed inside signed content would
            // alter its digest and invalidate the signature.
            QStringList linhas{TNFERespostaXML::XMLExterno(rps)};
            TNFEXml formatador;
            formatador.Arquivo = &linhas;
            formatador.Indentar();
            assinados += SemDeclaracao(Assinar(linhas.join(u'\n')));
        }
    }
    // The signed pieces are spliced into the original text instead of being written out again from
    // the parsed tree, which keeps them exactly as the signer returned them.
    return SubstituirListaRps(Lote, assinados);
}

void TNFEBethaAssinadorLote::AssinarLoteEmissao(TNFELote& Lote)
{
    // The inner signatures come first because they become part of the batch text; adding them
    // after the batch was signed would change the content its signature covers.
    const QString texto = AssinarCadaRps(Lote.Lote().join(u'\n'), [this](const QString& x) { return AssinarXML(x); });
    // The batch is held as a list of lines, so the signed text is split on the same character that
    // joined it.
    Lote.Lote() = AssinarXML(texto).split(u'\n');
}

void TNFEBethaAssinadorLote::AssinarLoteCancelamento(TNFELote& Lote)
{
    // Only the InfPedidoCancelamento element is named for signing. Any declaration in front of the
    // result is removed later, when the request is sent.
    Lote.Lote() = AssinarTag(u"InfPedidoCancelamento"_s, Lote.Lote().join(u'\n')).split(u'\n');
}

// --- delivery ---

namespace {

// The standard envelope to that address; a fault comes back as the answer, read by the caller.
QString enviarBetha(std::unique_ptr<THTTPRIO> Rio, const QString& XML, const QString& URL, const QString& Acao)
{
    QString resposta;
    // Has to be set while Rio is still owned here, because the call below moves it away. For the
    // same reason the lambda can send only once.
    Rio->FalhaComoResposta = true;
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { resposta = TWebServiceUtils::EnviarSOAP(TNFEBethaAssinadorLote::SemDeclaracao(XML), URL, Acao, std::move(Rio), QString()); });
    return resposta;
}

} // namespace

// The operation is part of the address: the inherited URL is extended with the path of the batch
// reception.
QString TNFEBethaExportacao::GetURL() const { return TNFEBaseAbrasfExportacao::GetURL() + u"/recepcionarLoteRps"_s; }

QString TNFEBethaExportacao::EnviarLote(const QString& XML)
{
    return enviarBetha(CriarHTTPRIO(), XML, URL(), u"EnviarLoteRpsEnvio"_s);
}

void TNFEBethaExportacao::ProcessarResposta(const QString& Resposta)
{
    // What does not parse stops the export before any note changes.
    (void)TNFERespostaXML(Resposta);
    QString resposta;
    // Only failures of the unwrapping are caught here, and they end in FErroRetorno without
    // reaching the base class. The parse above stays outside the try so that its exception goes on
    // to the caller.
    try {
        resposta = TBethaEnvelope::RespostaEnvio(Resposta);
    } catch (const EValidationError& e) {
        // A fault or an answer of another kind: the city may or may not hold the batch.
        FErroRetorno = TNFEAbrasfUtils::ErroEnvioRPS(e.message());
        return;
    }
    // The base class receives the bare answer element, without the SOAP envelope around it.
    TNFEBaseAbrasfExportacao::ProcessarResposta(resposta);
}

QString TNFEBethaCancelamento::GetURL() const { return TNFEBaseAbrasfCancelamento::GetURL() + u"/cancelarNfse"_s; }

QString TNFEBethaCancelamento::EnviarCancelamento(const QString& XML)
{
    return enviarBetha(CriarHTTPRIO(), XML, URL(), u"CancelarNfseEnvio"_s);
}

void TNFEBethaCancelamento::ProcessarResposta(const QString& Resposta)
{
    // Unlike the batch delivery, nothing is caught: an envelope without a cancellation answer
    // raises its validation error to the caller.
    TNFEBaseAbrasfCancelamento::ProcessarResposta(TBethaEnvelope::RespostaCancelamento(Resposta));
}

// --- the return ---

QString TNFEBethaRetorno::consultar(const QString& Caminho, const QString& XML, const char* Resposta)
{
    // FURLBase must already be filled, which Processar does before its first query. The queries go
    // out with an empty action, since the path selects the operation.
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { resposta = TWebServiceUtils::EnviarSOAP(XML, FURLBase + Caminho, QString(), CriarHTTPRIO(), QString()); });
    // A blank answer is caught before parsing, so the message can name the address that was
    // called.
    if (resposta.trimmed().isEmpty())
        throw EValidationError(u"O xml de resposta não pode estar vazio para o web service:\r\n%1"_s.arg(FURLBase + Caminho));
    return TBethaEnvelope::Corpo(resposta, Resposta);
}

QString TNFEBethaRetorno::ConsultarSituacaoLote(const QString& XML)
{
    return consultar(u"/consultarSituacaoLoteRps"_s, XML, "ConsultarSituacaoLoteRpsResposta");
}

QString TNFEBethaRetorno::ConsultarRetornoLote(const QString& XML)
{
    return consultar(u"/consultarLoteRps"_s, XML, "ConsultarLoteRpsResposta");
}

void TNFEBethaRetorno::Processar(TListaNotasFiscais& NFs)
{
    TNFEBaseRetorno::Processar(NFs);
    // Kept for consultar, which adds the path of each query to it.
    FURLBase = URL();
    TBethaConsulta consulta;
    consulta.Cnpj = FPrestador.CPF_CNPJ();
    consulta.InscricaoMunicipal = FPrestador.InscricaoMunicipal();
    bool numero = false;
    // The protocol must be a whole number once trimmed: " 123 " becomes 123, while "12A" or an
    // empty text clears numero.
    consulta.Protocolo = FProtocolo.trimmed().toLongLong(&numero);
    if (!numero)
        TWebServiceUtils::ErroChamadaWS(u"O protocolo %1 não é um número."_s.arg(FProtocolo));
    const QString ns = namespaceBetha();

    // Both queries carry the same provider and protocol; only the root element differs.
    const QString consultaSituacao = consulta.Documento(u"ConsultarSituacaoLoteRpsEnvio"_s, ns);
    TWebServiceUtils::Registrar(u"XML Consulta Situacao Lote:"_s, consultaSituacao);
    const QString respostaSituacao = ConsultarSituacaoLote(consultaSituacao);
    TWebServiceUtils::Registrar(u"Retorno Situação Lote:"_s, respostaSituacao);
    const TBethaSituacaoResposta situacao = TBethaSituacaoResposta::Ler(respostaSituacao);
    const QString s = situacao.Situacao.trimmed();
    // Statuses 1 and 2 stop with an exception before any note is touched, so the return can be
    // asked again.
    if (s == u"1"_s)
        throw EValidationError(u"Lote não recebido pela prefeitura."_s);
    if (s == u"2"_s)
        throw EValidationError(u"Lote ainda não foi processado pela prefeitura."_s);
    // Status 3 means errors: the messages are joined into one text and recorded on the list. If
    // that text holds the accepted error, the batch is then reported as still unprocessed, with
    // the same message as status 2. Otherwise the method ends without the second query.
    if (s == u"3"_s) {
        QStringList textos;
        for (const TBethaMensagem& m : situacao.Mensagens)
            textos << m.Texto();
        const QString erro = textos.join(u"\r\n"_s);
        NFs.AdicionarErro(erro);
        if (ContemErroAceito(erro))
            throw EValidationError(u"Lote ainda não foi processado pela prefeitura."_s);
        return;
    }
    // Any other status would leave every note to be issued without its number.
    if (s != u"4"_s)
        throw EValidationError(u"Situação %1 do lote não reconhecida no retorno da prefeitura."_s.arg(s));

    const QString consultaLote = consulta.Documento(u"ConsultarLoteRpsEnvio"_s, ns);
    TWebServiceUtils::Registrar(u"XML Consulta Lote:"_s, consultaLote);
    const QString respostaLote = ConsultarRetornoLote(consultaLote);
    TWebServiceUtils::Registrar(u"Retorno Lote:"_s, respostaLote);
    const TBethaLoteResposta lote = TBethaLoteResposta::Ler(respostaLote);
    // Messages take precedence over notes: if there is even one, each is recorded as its own error
    // and ListaNfse is not read.
    if (!lote.Mensagens.isEmpty()) {
        for (const TBethaMensagem& m : lote.Mensagens)
            NFs.AdicionarErro(m.Texto());
        return;
    }
    // Every note of the list needs its item in the answer. A note with NumeroNF 15 takes the
    // number and verification code of the first item whose NumeroRps is 15. Items whose RPS number
    // could not be read carry -1, so they match no real note.
    for (TNFENotaFiscal* nf : NFs) {
        const auto it = std::find_if(lote.ListaNfse.begin(), lote.ListaNfse.end(),
                                     [nf](const TBethaNfse& n) { return n.NumeroRps == nf->NumeroNF; });
        if (it == lote.ListaNfse.end())
            throw EValidationError(u"RPS Nº %1 não encontrado no retorno da prefeitura."_s.arg(nf->NumeroNF));
        // Errors left on the note from earlier attempts are dropped only once its item has been
        // found.
        nf->LimparErros();
        nf->NFENumero = it->Numero;
        nf->NFECodigoVerificacao = it->CodigoVerificacao;
    }
}

// --- cities ---

TNFEBethaFactory::TNFEBethaFactory()
{
    // The city factories derive from this one and their constructors run after it, so they add
    // only their identifier and city name.
    FNFEClass = Classe<TNFEBetha>();
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
}

TNFEBentoGoncalvesFactory::TNFEBentoGoncalvesFactory()
{
    FID = u"{5DEE884F-6390-4B38-BB60-361E016DB961}"_s;
    FNomeCidade = u"Bento Gonçalves, RS"_s;
}

TNFEVarzeaGrandeFactory::TNFEVarzeaGrandeFactory()
{
    FID = u"{B5B32231-DD3A-4886-A414-7C0E8AC01A14}"_s;
    FNomeCidade = u"Várzea Grande, MT"_s;
}
