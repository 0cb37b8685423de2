/*
 * Issues service notes through the typed web service that four cities share. GerarInicioLote opens
 * a request object and hangs it on the current batch, GerarRPS adds one filled RPS to it per note,
 * and Exportar takes the request off the batch and sends it with the credentials. Processar comes
 * later: it asks for the batch's status by protocol and fetches the notes only when that status
 * allows it. The answers are copied into the notes by LerResposta, LerSituacao and LerLote. Each
 * city's factory only adds an ID and a name to this shared provider.
 */
#include "nfse/providers/Simpliss.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/SimplissWSClient.h"
#include "nfse/providers/SimplissXml.h"

using namespace Qt::StringLiterals;

namespace {

// Money and rates go as "0.00" texts; numbers (batch, RPS) as their plain digits.
TDecimalXS decimalSimpliss(Currency Valor) { return TDecimalXS(Valor, 2); }

// Reads one setting as trimmed text, for codes where stray blanks would do harm. The password is
// read without this helper.
QString parametroSimpliss(const TNFEParametroConfig& P, const char16_t* Chave)
{
    return P.GetParametro(QString::fromUtf16(Chave)).Valor.toString().trimmed();
}

// The service's yes/no code is 1 for yes and 2 for no, so a plain cast of the bool would send 0
// for no.
qint8 simNaoSimpliss(bool Valor) { return Valor ? 1 : 2; }

// Fills a query with the issuer and the batch's protocol. Processar uses it for the status query
// and again for the note query.
void prestadorConsultaSimpliss(ConsultarSituacaoLoteRpsEnvio& Envio, const TNFEPrestador& Prestador, const QString& Protocolo)
{
    // The request owns the new part; p only refers to it while the fields are filled.
    auto& p = *(Envio.Prestador = std::make_unique<tcIdentificacaoPrestador>());
    p.Cnpj = Prestador.CPF_CNPJ();
    p.InscricaoMunicipal = Prestador.InscricaoMunicipal();
    Envio.Protocolo = Protocolo;
}

// Fills the credential pair for both the sending and the later queries: P1 is the company's
// document as digits, P2 the password untrimmed.
void autenticacaoSimpliss(ddDuasStrings& A, const TNFEPrestador& Prestador, const TNFEParametroConfig& P)
{
    A.P1 = TStringUtils::SomenteNumeros(Prestador.CPF_CNPJ());
    // A blank may belong to the password.
    A.P2 = P.GetParametro(u"NFESenha"_s).Valor.toString();
}

} // namespace

// --- the provider ---

void TNFEBaseSimpliss::CriarParametros(TNFEParametroConfig& P)
{
    // GerarRPS and autenticacaoSimpliss later look up their settings by key (regime, Simples
    // Nacional, cultural incentive, service code, password), so keep the groups created here in
    // step with those lookups.
    TNFEBase::CriarParametros(P);
    P.CriarURLWebService();
    P.CriarSimplesNacional();
    P.CriarIncentivoCultural();
    P.CriarRegimeEspecialTributacao();
    P.CriarCodigoServico();
    P.CriarSenhaWebService();
}

// The flags are combined into one mask: the taker's document and city code are both requested, and
// GerarRPS puts both into the RPS.
void TNFEBaseSimpliss::ValidarNotaFiscal(TNFENotaFiscal& NF) { TNFEValidacaoTomador::Validar(NF, cCPF_CNPJ | cCodigoIBGE); }

// Stops at the first missing item by throwing, so the user sees one message at a time.
void TNFEBaseSimpliss::ValidarDadosPrestador(const TNFEPrestador& Prestador)
{
    if (Prestador.Cidade().isEmpty())
        throw EValidationError(u"É necessário informar %1 no cadastro da empresa atual: %2."_s.arg(u"Cidade"_s, Prestador.NomeFantasia));
    // GerarRPS turns this code into a number for CodigoMunicipio; an empty text would become 0
    // there.
    if (Prestador.Codigo_IBGE().isEmpty())
        throw EValidationError(u"O código IBGE da cidade %1 é obrigatório."_s.arg(Prestador.Cidade()));
}

TClasseGeradorLote TNFEBaseSimpliss::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFESimplissGeradorLote>(); }
TClasseExportacao TNFEBaseSimpliss::ClasseExportacao() const { return TClasseExportacao::De<TNFESimplissExportacao>(); }
TClasseRetorno TNFEBaseSimpliss::ClasseRetorno() const { return TClasseRetorno::De<TNFESimplissRetorno>(); }

// --- the batch ---

TNFESimplissLote::TNFESimplissLote() : FLote(std::make_unique<EnviarLoteRpsEnvio>()), FAutenticacao(std::make_unique<ddDuasStrings>())
{
    // Created with the object, because GerarInicioLote and AdicionarRPS dereference it without a
    // null check.
    FLote->LoteRps = std::make_unique<tcLoteRps>();
}

// Builds the whole tree of parts that GerarRPS writes through without testing for null. A new
// nested part used there must be created here too. The returned reference points into the batch's
// own list.
tcRps& TNFESimplissLote::AdicionarRPS()
{
    tcRps& rps = FLote->LoteRps->ListaRps.Adicionar();
    auto& inf = *(rps.InfRps = std::make_unique<tcInfRps>());
    inf.IdentificacaoRps = std::make_unique<tcIdentificacaoRps>();
    auto& servico = *(inf.Servico = std::make_unique<tcDadosServico>());
    servico.Valores = std::make_unique<tcValores>();
    inf.Prestador = std::make_unique<tcIdentificacaoPrestador>();
    auto& tomador = *(inf.Tomador = std::make_unique<tcDadosTomador>());
    tomador.IdentificacaoTomador = std::make_unique<tcIdentificacaoTomador>();
    tomador.IdentificacaoTomador->CpfCnpj = std::make_unique<tcCpfCnpj>();
    tomador.Endereco = std::make_unique<tcEndereco>();
    tomador.Contato = std::make_unique<tcContato>();
    return rps;
}

// Exportar sends the typed FLote, not this text.
QString TNFESimplissLote::Texto() const
{
    return QString::fromUtf8(TEscritorSimpliss::Documento("EnviarLoteRpsEnvio", *FLote, TSimplissWSClient::Namespaces()));
}

TNFESimplissGeradorLote::TNFESimplissGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador)
    : TNFEBaseGeradorLote(Parametros, Prestador), FAliquota(Prestador.AliquotaISS)
{
}

// Example: 2.50 percent of 10.20 is 25.5 cents and gives 0.26; 2.50 percent of 10.60 is 26.5 cents
// and also gives 0.26, since 26 is the even neighbour both times.
Currency TNFESimplissGeradorLote::CalcularISS(Currency Aliquota, Currency Valor)
{
    // One rounding of the exact product, to the cent: the ties-to-even rule of the city's sums.
    const __int128 produto = __int128(Aliquota.raw()) * Valor.raw();
    // Both raw values carry Scale, so dividing by Scale twice leaves percent times value. That is
    // already in cents: the division by 100 for the percent and the multiplication by 100 for the
    // cents cancel out.
    return Currency::fromCents(divRoundHalfEven(produto, __int128(Currency::Scale) * Currency::Scale));
}

// Must run before GerarRPS, which writes through the FLoteSimpliss pointer set here.
void TNFESimplissGeradorLote::GerarInicioLote()
{
    auto lote = std::make_unique<TNFESimplissLote>();
    autenticacaoSimpliss(*lote->FAutenticacao, FPrestador, FParametros);
    tcLoteRps& l = *lote->FLote->LoteRps;
    // The number goes as a numeric element while the id attribute keeps the batch number's own
    // text.
    l.NumeroLote = TDecimalXS(Currency::fromUnits(FLoteAtual->NumeroLote.toLongLong()));
    l.id = FLoteAtual->NumeroLote;
    l.Cnpj = TStringUtils::SomenteNumeros(FPrestador.CPF_CNPJ());
    l.InscricaoMunicipal = TStringUtils::SomenteNumeros(FPrestador.InscricaoMunicipal());
    // The count comes from the batch list, since no RPS has been added to the request yet.
    l.QuantidadeRps = FLotes->QuantidadeRPSLoteAtual();
    l.ListaRps.Atribuir();
    // The plain pointer is taken before the move, which empties lote. The batch owns the object
    // from then on, so FLoteSimpliss is valid only while the batch keeps it.
    FLoteSimpliss = lote.get();
    FLoteAtual->Objeto = std::move(lote);
}

// Turns one note into one RPS of the open batch. The base method runs first, and its result says
// whether the ISS is withheld; it drives the amounts below and is returned unchanged.
bool TNFESimplissGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    tcInfRps& inf = *FLoteSimpliss->AdicionarRPS().InfRps;
    inf.id = QString::number(NF.NumeroNF);
    inf.DataEmissao = NF.DataEmissao;
    inf.NaturezaOperacao = 1;
    bool ok = false;
    // The regime is optional: an empty or non-numeric setting leaves the field unassigned instead
    // of sending 0.
    const int regime = parametroSimpliss(FParametros, u"NFERegime").toInt(&ok);
    if (ok)
        inf.RegimeEspecialTributacao = qint8(regime);
    inf.OptanteSimplesNacional = simNaoSimpliss(FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool());
    inf.IncentivadorCultural = simNaoSimpliss(FParametros.GetParametro(u"NFEGeralIncentivoCultural"_s).Valor.toBool());
    inf.Status = NF.Cancelada ? 2 : 1;

    tcIdentificacaoRps& id = *inf.IdentificacaoRps;
    id.Numero = TDecimalXS(Currency::fromUnits(NF.NumeroNF));
    id.Serie = NF.SerieNF;
    id.Tipo = 1;

    tcDadosServico& s = *inf.Servico;
    const QString codigo = parametroSimpliss(FParametros, u"NFECodigoServico");
    s.ItemListaServico = codigo;
    s.CodigoTributacaoMunicipio = codigo;
    s.Discriminacao = u"Prestação de Serviço"_s;
    s.CodigoMunicipio = FPrestador.Codigo_IBGE().toInt();
    // Each item goes as one unit at its full value, so quantity times unit price gives the item's
    // value.
    for (const auto& item : NF.Items()) {
        tcItemServico& i = s.ItensServico.Adicionar();
        i.Descricao = item->Descricao();
        i.Quantidade = TDecimalXS(Currency::fromUnits(1));
        i.ValorUnitario = decimalSimpliss(item->Valor);
    }

    tcValores& v = *s.Valores;
    const TDecimalXS zero = decimalSimpliss(Currency());
    v.ValorServicos = decimalSimpliss(NF.ValorTotal);
    v.BaseCalculo = decimalSimpliss(NF.ValorTotal);
    // These amounts are assigned an explicit 0.00 rather than left unset. With no deductions, the
    // calculation base equals the service total.
    for (TOpcional<TDecimalXS>* z : {&v.ValorDeducoes, &v.ValorPis, &v.ValorCofins, &v.ValorInss, &v.ValorIr, &v.ValorCsll,
                                     &v.OutrasRetencoes, &v.DescontoIncondicionado, &v.DescontoCondicionado})
        *z = zero;
    v.IssRetido = simNaoSimpliss(retido);
    const Currency iss = CalcularISS(FAliquota, NF.ValorTotal);
    // ValorIss is sent either way; only withholding lowers the net value. For 1000.00 at 3 percent
    // the ISS is 30.00: withheld, ValorIssRetido is 30.00 and the net 970.00; otherwise they are
    // 0.00 and 1000.00.
    const Currency issRetido = retido ? iss : Currency();
    v.ValorIss = decimalSimpliss(iss);
    v.Aliquota = decimalSimpliss(FAliquota);
    v.ValorIssRetido = decimalSimpliss(issRetido);
    v.ValorLiquidoNfse = decimalSimpliss(NF.ValorTotal - issRetido);

    const TNFETomador& t = NF.Tomador();
    tcDadosTomador& tomador = *inf.Tomador;
    tomador.RazaoSocial = t.RazaoSocial();
    tcEndereco& e = *tomador.Endereco;
    e.Endereco = t.Endereco();
    e.Numero = t.EnderecoNro();
    e.Complemento = t.Complemento();
    e.Bairro = t.Bairro();
    // Without a postal code the field stays unassigned; converting the empty text would give 0.
    if (!t.CEP().isEmpty())
        e.Cep = t.CEP().toInt();
    tomador.Contato->Telefone = t.Telefone();
    tomador.Contato->Email = t.Email();
    tcIdentificacaoTomador& idt = *tomador.IdentificacaoTomador;
    if (t.Estrangeiro) {
        idt.CpfCnpj->Cpf = u"00000000000"_s;
        e.CodigoMunicipio = 99999;
        e.Uf = u"EX"_s;
    } else {
        idt.InscricaoMunicipal = t.InscricaoMunicipal();
        idt.InscricaoEstadual = t.IE_RG();
        e.CodigoMunicipio = t.Codigo_IBGE().toInt();
        e.Uf = t.UF;
        // Just one of the two document fields is filled, chosen by the kind of person.
        if (t.IsPessoaFisica())
            idt.CpfCnpj->Cpf = t.CPF_CNPJ();
        else
            idt.CpfCnpj->Cnpj = t.CPF_CNPJ();
    }

    inf.Prestador->Cnpj = TStringUtils::SomenteNumeros(FPrestador.CPF_CNPJ());
    inf.Prestador->InscricaoMunicipal = TStringUtils::SomenteNumeros(FPrestador.InscricaoMunicipal());
    return retido;
}

// --- sending and return ---

void TNFESimplissExportacao::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    // The cast gives null both when the batch has no request and when it holds another type of
    // object; either case stops before anything is sent.
    const auto* lote = dynamic_cast<const TNFESimplissLote*>(Lote.Objeto.get());
    if (!lote)
        throw EAssertionFailed(u"Lote %1 sem a requisição do provedor."_s.arg(Lote.NumeroLote));
    // Declared outside the lambda so that the answer outlives the guarded call and can be read
    // after it.
    std::unique_ptr<EnviarLoteRpsResposta> r;
    const QString url = URL();
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { r = GetINfseService(false, url, CriarHTTPRIO())->RecepcionarLoteRps(*lote->FLote, *lote->FAutenticacao); });
    LerResposta(*r, NFs);
}

TNFESimplissRetorno::TNFESimplissRetorno(TNFEPrestador& Prestador) : TNFEBaseRetorno(Prestador) {}

// Queries in two steps with the same credentials and protocol: first the status, then the notes.
// Parametros must be set beforehand, as it is dereferenced here.
void TNFESimplissRetorno::Processar(TListaNotasFiscais& NFs)
{
    TNFEBaseRetorno::Processar(NFs);
    autenticacaoSimpliss(FAutenticacao, FPrestador, *Parametros);
    ConsultarSituacaoLoteRpsEnvio situacao;
    prestadorConsultaSimpliss(situacao, FPrestador, FProtocolo);
    const QString url = URL();
    // Kept outside the first lambda because the second query reuses the same service object.
    std::unique_ptr<INfseService> servico;
    std::unique_ptr<ConsultarSituacaoLoteRpsResposta> r;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        servico = GetINfseService(false, url, CriarHTTPRIO());
        r = servico->ConsultarSituacaoLoteRps(situacao, FAutenticacao);
    });
    // A batch still pending makes LerSituacao throw, so the second query is not reached. On false
    // the messages are already on the notes and there is nothing to fetch.
    FLoteProcessadoComSucesso = LerSituacao(*r, NFs);
    if (!FLoteProcessadoComSucesso)
        return;
    ConsultarLoteRpsEnvio consulta;
    prestadorConsultaSimpliss(consulta, FPrestador, FProtocolo);
    std::unique_ptr<ConsultarLoteRpsResposta> lote;
    TWebServiceUtils::ProtegerChamadaWS([&] { lote = servico->ConsultarLoteRps(consulta, FAutenticacao); });
    LerLote(*lote, NFs);
}

// Sets what the cities have in common; a new city only needs a derived factory passing its own ID
// and display name.
TNFESimplissFactory::TNFESimplissFactory(const QString& ID, const QString& NomeCidade)
{
    FNFEClass = Classe<TNFEBaseSimpliss>();
    FFrameConfigClass = u"TFrameNFESimplissConfig"_s;
    FID = ID;
    FNomeCidade = NomeCidade;
}

TNFEPiracicabaFactory::TNFEPiracicabaFactory()
    : TNFESimplissFactory(u"{79A717A0-55CE-4BE1-AE21-CBEF341FAAE3}"_s, u"Piracicaba, SP"_s)
{
}
TNFECarapicuibaFactory::TNFECarapicuibaFactory()
    : TNFESimplissFactory(u"{AF93776D-CCDB-4FFB-9AC4-8F85E65462A0}"_s, u"Carapicuíba, SP"_s)
{
}
TNFESaoJoaoDaBoaVistaFactory::TNFESaoJoaoDaBoaVistaFactory()
    : TNFESimplissFactory(u"{77085ACC-4153-4BD4-B619-D83F6B81C3A9}"_s, u"São João da Boa Vista, SP"_s)
{
}
TNFESaoJoseDoRioPardoFactory::TNFESaoJoseDoRioPardoFactory()
    : TNFESimplissFactory(u"{3552FA46-FF35-4543-B434-90294577126A}"_s, u"São José do Rio Pardo, SP"_s)
{
}
