/*
 * Issues notes through the Conam service using typed request objects instead of ABRASF XML. The
 * generator fills one request tree per batch: the header in GerarInicioLote, a Reg20 record per
 * note, and the totals in GerarFimLote, in that order, sharing the FSDTRPS pointer. The exporter
 * sends the tree kept in the batch. The return reader later asks for the protocol's status and, if
 * that allows, for its notes. Both reach the service through Getws_nfeSoapPort, which binds a
 * caller and wraps it in the local port class.
 */
#include "nfse/providers/Conam.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEValidacao.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;



using namespace NFEConam;

namespace {

// Trimmed here, so stray blanks in the settings do not reach the login or the service code.
QString parametroConam(const TNFEParametroConfig& P, const char16_t* Chave)
{
    return P.GetParametro(QString::fromUtf16(Chave)).Valor.toString().trimmed();
}

// The adhesion date as the settings keep it (a date, ISO or "dd/mm/yyyy" text); the zero date of
// the old settings counts as none.
QDate dataAdesao(const TNFEParametroConfig& P)
{
    // A real date or date-time is taken directly; anything else is parsed as text.
    const QVariant v = P.GetParametro(u"NFEDataAdesaoSimplesNacional"_s).Valor;
    QDate d;
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
        d = v.toDate();
    } else {
        const QString t = v.toString().trimmed();
        // The first ten characters are enough for ISO and cut off a time: "2024-03-05T08:00:00" is
        // read as "2024-03-05". A text such as "05/03/2024" fails here and is tried in the second
        // form.
        d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t, u"dd/MM/yyyy"_s);
    }
    // Every unusable value ends as the same invalid date, which ValidarConfiguracao tests for.
    return d.isValid() && d != QDate(1899, 12, 30) ? d : QDate();
}

// An invalid date gives an empty text; 5 March 2024 gives "05/03/2024".
QString dataConam(const QDate& Data) { return Data.toString(u"dd/MM/yyyy"_s); }

// The port's implementation, which owns its caller. Each operation differs in name and types alone
// and leaves the work to chamar. Being local to this source, it is obtained through
// Getws_nfeSoapPort.
class TPortaConam final : public ws_nfeSoapPort
{
public:
    explicit TPortaConam(std::unique_ptr<THTTPRIO> Rio) : rio(std::move(Rio)), ns(Namespaces()) {}

    std::unique_ptr<ws_nfe_PROCESSARPSResponse> PROCESSARPS(const ws_nfe_PROCESSARPS& P) override
    {
        return chamar<ws_nfe_PROCESSARPSResponse>("PROCESSARPS", P);
    }
    std::unique_ptr<ws_nfe_CONSULTANOTASPROTOCOLOResponse> CONSULTANOTASPROTOCOLO(const ws_nfe_CONSULTANOTASPROTOCOLO& P) override
    {
        return chamar<ws_nfe_CONSULTANOTASPROTOCOLOResponse>("CONSULTANOTASPROTOCOLO", P);
    }
    std::unique_ptr<ws_nfe_CONSULTAPROTOCOLOResponse> CONSULTAPROTOCOLO(const ws_nfe_CONSULTAPROTOCOLO& P) override
    {
        return chamar<ws_nfe_CONSULTAPROTOCOLOResponse>("CONSULTAPROTOCOLO", P);
    }
    std::unique_ptr<ws_nfe_VERFICARPSResponse> VERFICARPS(const ws_nfe_VERFICARPS& P) override
    {
        return chamar<ws_nfe_VERFICARPSResponse>("VERFICARPS", P);
    }

private:
    template <class TResposta>
    std::unique_ptr<TResposta> chamar(const char* Operacao, const TRemotavel& Entrada)
    {
        // The request element and the expected answer both derive from the operation:
        // "PROCESSARPS" gives "ws_nfe.PROCESSARPS" and "ws_nfe.PROCESSARPSResponse". The names
        // must therefore match the service's spelling exactly, "VERFICARPS" included.
        const QByteArray elemento = "ws_nfe." + QByteArray(Operacao);
        const QByteArray corpo = TEscritorSimpliss::Documento(elemento.constData(), Entrada, ns);
        const QString operacao = QString::fromLatin1(Operacao);
        const TNFERespostaXML doc(rio->Executar(rio->Envelope(QString::fromUtf8(corpo)).toUtf8(), rio->Binding.Acao(operacao)));
        const QByteArray nome = elemento + "Response";
        xmlNodePtr no = doc.ElementoDoCorpo(nome.constData());
        // The result object is created whatever the answer holds, so callers get a non-null
        // pointer. Its inner parts can still be null, which is why they pass through
        // exigirRespostaConam.
        auto r = std::make_unique<TResposta>();
        TSimplissXml::Ler(no, *r);
        return r;
    }

    std::unique_ptr<THTTPRIO> rio;
    TNamespacesSimpliss ns;
};

// Turns a missing answer part into a readable error naming that part. The returned reference
// points into the response object, so the response must outlive its use.
template <class T>
const T& exigirRespostaConam(const std::unique_ptr<T>& Parte, const char* Nome)
{
    if (!Parte)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém %1."_s.arg(QString::fromLatin1(Nome)));
    return *Parte;
}

} // namespace

// --- the port ---

const char16_t* const ws_nfeSoapPort::Caminho = u"/sp.limeira/webservice/aws_nfe.aspx";

// One namespace serves all three roles. Both the sent body and the batch's text take it from here,
// so they stay alike.
TNamespacesSimpliss ws_nfeSoapPort::Namespaces()
{
    TNamespacesSimpliss ns;
    ns.Servico = ns.Dados = ns.Parametros = "NFe";
    return ns;
}

QString ws_nfeSoapPort::EnderecoPadrao()
{
    QString host = NFSeEnderecos::Obter(u"Conam"_s, u"Host"_s);
    // Caminho begins with a slash, so each trailing slash of the host is removed first; otherwise
    // the address would hold a double one.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + QString::fromUtf16(Caminho);
}

std::unique_ptr<ws_nfeSoapPort> Getws_nfeSoapPort(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    // A given caller is taken over; a new one is created if none came.
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : TWebServiceUtils::ObterHTTPRIO();
    TSOAPBinding& b = rio->Binding;
    b.Namespace = u"NFe"_s;
    b.SOAPAction = u"NFeaction/AWS_NFE.%s"_s;
    b.RPC = false;
    // Cleared along with the other binding fields being set, so a caller that served another
    // binding brings no result part along.
    b.Resultado.clear();
    b.Codificacao = u"utf-8"_s;
    const QString endereco = Addr.trimmed();
    // The address entry is read just when no address was given. This must come before
    // DefinirEndereco, which receives the blank address and has the binding's default to fall back
    // on.
    if (endereco.isEmpty())
        b.EnderecoPadrao = ws_nfeSoapPort::EnderecoPadrao() + (UseWSDL ? u"?wsdl"_s : QString());
    rio->DefinirEndereco(UseWSDL, endereco, u"ws_nfe"_s, u"ws_nfeSoapPort"_s);
    return std::make_unique<TPortaConam>(std::move(rio));
}

// --- the provider ---

void TNFEConam::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    P.CriarCodigoUsuario();
    P.CriarCodigoContribuinte();
    P.CriarURLWebService();
    P.CriarSimplesNacional();
    // Not required in general, because the date matters under Simples Nacional alone;
    // ValidarConfiguracao demands it in that case.
    P.CriarDataAdesaoSimplesNacional().Requerido = false;
    P.CriarCodigoServico();
}

void TNFEConam::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    // A foreign customer is excused from UF, CPF/CNPJ and CEP. GerarRPS agrees with this: it
    // writes "EXTERIOR" and "EX" in place of the first two and leaves the CEP out. Change both
    // together.
    if (NF.Tomador().Estrangeiro)
        TNFEValidacaoTomador::Validar(NF, cRazaoSocial | cEndereco | cEnderecoNumero | cBairro | cCidade);
    else
        TNFEValidacaoTomador::Validar(NF, cUF | cRazaoSocial | cCPF_CNPJ | cEndereco | cEnderecoNumero | cBairro | cCidade | cCEP);
}

void TNFEConam::ValidarConfiguracao(const TNFEParametroConfig& P)
{
    // The date is examined only when Simples is on, and must be one that dataAdesao can read. The
    // generator relies on this when it writes DtAdeSN.
    if (P.GetParametro(u"NFESimplesNacional"_s).Valor.toBool() && !dataAdesao(P).isValid())
        throw EValidationError(u"É necessário informar %1 nas configurações da nota fiscal eletrônica."_s.arg(
            P.GetParametro(u"NFEDataAdesaoSimplesNacional"_s).Nome));
}

TClasseGeradorLote TNFEConam::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEConamGeradorLote>(); }
TClasseExportacao TNFEConam::ClasseExportacao() const { return TClasseExportacao::De<TNFEConamExportacao>(); }
TClasseRetorno TNFEConam::ClasseRetorno() const { return TClasseRetorno::De<TNFEConamRetorno>(); }

// Serializes the stored request under the same element name and namespaces that the port uses for
// sending.
QString TNFEConamLote::Texto() const
{
    return QString::fromUtf8(TEscritorSimpliss::Documento("ws_nfe.PROCESSARPS", Requisicao, ws_nfeSoapPort::Namespaces()));
}

// --- the batch ---

std::pair<QString, QString> TNFEConamGeradorLote::TipoELogradouro(const QString& Endereco)
{
    struct TTipoLogradouro
    {
        const char16_t* Tipo;
        // Unused places are null, hence the test of p in the search below. A sixth spelling would
        // need a larger array.
        const char16_t* Palavras[5];
    };
    static const TTipoLogradouro tipos[] = {
        {u"Rua", {u"Rua", u"R.", u"R"}},
        {u"Avenida", {u"Avenida", u"Av.", u"A."}},
        {u"Praça", {u"Praça", u"Praca", u"P.", u"Pça", u"Pca"}},
        {u"Alameda", {u"Alameda", u"Al.", u"Al"}},
    };
    const QString endereco = Endereco.trimmed();
    // The whole first word is compared, ignoring case. "av. Brasil" gives "Avenida" and "Brasil";
    // "Rua" alone gives "Rua" and an empty name. An unlisted first word stays in the name:
    // "Travessa Sul" gives "Rua" and "Travessa Sul".
    const qsizetype branco = endereco.indexOf(u' ');
    const QString primeira = branco < 0 ? endereco : endereco.left(branco);
    for (const TTipoLogradouro& t : tipos)
        for (const char16_t* p : t.Palavras)
            if (p && primeira.compare(QString::fromUtf16(p), Qt::CaseInsensitive) == 0)
                return {QString::fromUtf16(t.Tipo), branco < 0 ? QString() : endereco.mid(branco + 1).trimmed()};
    return {u"Rua"_s, endereco};
}

// Two decimals after a comma, as in "10,50", whatever the system's regional settings.
QString TNFEConamGeradorLote::FormatarValor(Currency Valor) const { return Valor.toString(2, u','); }

void TNFEConamGeradorLote::GerarInicioLote()
{
    auto lote = std::make_unique<TNFEConamLote>();
    // The reference points into the tree owned by lote. Each level is a unique_ptr that must be
    // created before its fields are filled.
    auto& in = *(lote->Requisicao.Sdt_processarpsin = std::make_unique<Sdt_ProcessarpsIn>());
    auto& login = *(in.Login = std::make_unique<Sdt_ProcessarpsIn_Login>());
    login.CodigoUsuario = parametroConam(FParametros, u"NFECodigoUsuario");
    login.CodigoContribuinte = parametroConam(FParametros, u"NFECodigoContribuinte");
    auto& s = *(in.SDTRPS = std::make_unique<Sdt_ProcessarpsIn_SDTRPS>());
    s.Versao = u"2.00"_s;
    // Year and month come from the start of the period, even if it ends in another month. The
    // month has no leading zero: March is "3".
    s.Ano = QString::number(FDataInicio.date().year());
    s.Mes = QString::number(FDataInicio.date().month());
    s.CPFCNPJ = FPrestador.CPF_CNPJ();
    // A fixed pt-BR form in place of the regional short date: the city reads day/month/year.
    s.DTIni = dataConam(FDataInicio.date());
    s.DTFin = dataConam(FDataFim.date());
    const bool simples = FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool();
    s.TipoTrib = simples ? u"4"_s : u"1"_s;
    // The adhesion date and the Simples rate are left unset for other companies, matching TipoTrib
    // "1".
    if (simples) {
        s.DtAdeSN = dataConam(dataAdesao(FParametros));
        s.AlqIssSN_IP = FormatarValor(FPrestador.AliquotaISS);
    }
    // A borrowed pointer for the steps that follow. Moving lote into the batch transfers ownership
    // without moving the object, so the pointer stays good while the batch keeps its Objeto.
    FSDTRPS = &s;
    FLoteAtual->Objeto = std::move(lote);
}

bool TNFEConamGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    // The base handles the note first, and its result is returned unchanged at the end.
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    // Adds one record to the open batch, so GerarInicioLote must have set FSDTRPS.
    Sdt_ProcessarpsIn_SDTRPS_Reg20Item& r = FSDTRPS->Reg20.Adicionar();
    const QString zero = FormatarValor(Currency());
    r.TipoNFS = u"RPS"_s;
    r.NumRps = QString::number(NF.NumeroNF);
    r.SerRps = NF.SerieNF;
    r.DtEmi = dataConam(NF.DataEmissao.date());
    r.RetFonte = u"NAO"_s;
    r.CodSrv = parametroConam(FParametros, u"NFECodigoServico");
    QStringList descricoes;
    for (const auto& item : NF.Items())
        descricoes << item->Descricao();
    // The literal is two backslashes once the escapes are resolved, so items "A" and "B" are sent
    // as A\\B.
    r.DiscrSrv = descricoes.join(u"\\\\"_s);
    r.VlNFS = FormatarValor(NF.ValorTotal);
    r.VlDed = zero;
    // The full total is the tax base, consistent with the zero deduction above.
    r.VlBasCalc = FormatarValor(NF.ValorTotal);
    r.AlqIss = FormatarValor(FPrestador.AliquotaISS);
    // The tax is stored in the note as well as in the record, so both carry the same computed
    // amount.
    NF.ValorISS = ISSDaNota(NF.ValorTotal, FPrestador.AliquotaISS);
    r.VlIss = FormatarValor(NF.ValorISS);
    r.VlIssRet = zero;

    const TNFETomador& t = NF.Tomador();
    r.CpfCnpTom = t.Estrangeiro ? u"EXTERIOR"_s : t.CPF_CNPJ();
    r.RazSocTom = t.RazaoSocial();
    // The customer's address is stored as one text, while the record wants street type and name
    // apart.
    const auto [tipoTomador, logTomador] = TipoELogradouro(t.Endereco());
    r.TipoLogtom = tipoTomador;
    r.LogTom = logTomador;
    r.NumEndTom = t.EnderecoNro();
    r.ComplEndTom = t.Complemento();
    r.BairroTom = t.Bairro();
    if (t.Estrangeiro) {
        r.MunTom = u"EXTERIOR"_s;
        r.SiglaUFTom = u"EX"_s;
    } else {
        r.MunTom = t.Cidade();
        r.SiglaUFTom = t.UF;
        r.CepTom = t.CEP();
    }
    r.Telefone = t.Telefone();
    r.InscricaoMunicipal = t.InscricaoMunicipal();
    r.Email1 = t.Email();

    // The place of service is filled with the provider's own address, split in the same way as the
    // customer's.
    const auto [tipoPrestador, logPrestador] = TipoELogradouro(FPrestador.Endereco());
    r.TipoLogLocPre = tipoPrestador;
    r.LogLocPre = logPrestador;
    r.NumEndLocPre = FPrestador.EnderecoNro();
    r.ComplEndLocPre = FPrestador.Complemento();
    r.BairroLocPre = FPrestador.Bairro();
    r.MunLocPre = FPrestador.Cidade();
    r.SiglaUFLocpre = FPrestador.UF;
    r.CepLocPre = FPrestador.CEP();
    return retido;
}

void TNFEConamGeradorLote::GerarFimLote()
{
    // The closing record takes its count and totals from the batch, so it must be made after the
    // last note was added.
    auto& t = *(FSDTRPS->Reg90 = std::make_unique<Sdt_ProcessarpsIn_SDTRPS_Reg90>());
    const QString zero = FormatarValor(Currency());
    t.QtdRegNormal = QString::number(FLoteAtual->QuantidadeNFs());
    t.ValorNFS = FormatarValor(FLoteAtual->ValorTotal());
    t.ValorISS = FormatarValor(FLoteAtual->ValorTotalISS());
    t.ValorDed = zero;
    t.ValorIssRetTom = zero;
    t.QtdReg30 = u"0"_s;
    t.ValorTributos = zero;
    // Ends the borrowing: a further note needs a new GerarInicioLote, which sets the pointer
    // again.
    FSDTRPS = nullptr;
}

// --- sending and return ---

void TNFEConamExportacao::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    // The cast gives null both for an empty Objeto and for one of another type, so either stops
    // here before anything is sent.
    const auto* lote = dynamic_cast<const TNFEConamLote*>(Lote.Objeto.get());
    if (!lote)
        throw EAssertionFailed(u"Lote %1 sem a requisição do provedor."_s.arg(Lote.NumeroLote));
    std::unique_ptr<ws_nfe_PROCESSARPSResponse> r;
    const QString url = URL();
    // The port lives for this one call. The response is moved out to r, which keeps it alive while
    // LerResposta works on the reference into it.
    TWebServiceUtils::ProtegerChamadaWS([&] { r = Getws_nfeSoapPort(false, url, CriarHTTPRIO())->PROCESSARPS(lote->Requisicao); });
    LerResposta(exigirRespostaConam(r->Sdt_processarpsout, "Sdt_processarpsout"), NFs);
}

void TNFEConamRetorno::Processar(TListaNotasFiscais& NFs)
{
    TNFEBaseRetorno::Processar(NFs);
    // One request object serves both queries below, since they need the same protocol and login.
    ws_nfe_CONSULTAPROTOCOLO consulta;
    auto& in = *(consulta.Sdt_consultaprotocoloin = std::make_unique<SDT_ConsultaProtocoloIn>());
    in.Protocolo = FProtocolo;
    auto& login = *(in.Login = std::make_unique<Sdt_ProcessarpsIn_Login>());
    login.CodigoUsuario = parametroConam(*Parametros, u"NFECodigoUsuario");
    login.CodigoContribuinte = parametroConam(*Parametros, u"NFECodigoContribuinte");

    const QString url = URL();
    std::unique_ptr<ws_nfe_CONSULTAPROTOCOLOResponse> status;
    TWebServiceUtils::ProtegerChamadaWS([&] { status = Getws_nfeSoapPort(false, url, CriarHTTPRIO())->CONSULTAPROTOCOLO(consulta); });
    // A false status ends the return here, so the notes are not asked for. LerStatusProtocolo gets
    // the notes too, and can work on them before that.
    if (!LerStatusProtocolo(exigirRespostaConam(status->Sdt_consultaprotocoloout, "Sdt_consultaprotocoloout"), NFs))
        return;
    std::unique_ptr<ws_nfe_CONSULTANOTASPROTOCOLOResponse> notas;
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { notas = Getws_nfeSoapPort(false, url, CriarHTTPRIO())->CONSULTANOTASPROTOCOLO(consulta); });
    LerNotasProtocolo(exigirRespostaConam(notas->Sdt_consultanotasprotocoloout, "Sdt_consultanotasprotocoloout"), NFs);
}

TNFELimeiraFactory::TNFELimeiraFactory()
{
    // Ties the city to the provider class. The settings frame is given by its name as text, which
    // has to match the frame's exactly.
    FNFEClass = Classe<TNFEConam>();
    FFrameConfigClass = u"TFrameConfigConam"_s;
    FID = u"{7696822A-A840-446F-86AF-9928441E85E7}"_s;
    FNomeCidade = u"Limeira, SP"_s;
}
