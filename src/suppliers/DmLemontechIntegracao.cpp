/*
 * Turns the answer of a self-booking web service into listed requests and then into product rows
 * of a sale. A query keeps its whole answer in FResposta; a listed row carries the position of its
 * request there, and CarregarProdutos uses that position to build FProdutos, whose entries point
 * into the answer. The answer must therefore stay in place until the products are imported, and a
 * new query drops the pointers before replacing it. ObterProdutoID and FimProdutos look at the
 * product at FProdutoAtual, which DoImportar consumes. Payments gather in FPagamentos during the
 * product imports and are written by ImportarPagamentos.
 */
#include "suppliers/DmLemontechIntegracao.h"

#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "imports/DmPessoaIntegracaoDataClient.h"
#include "imports/FornecedorRepresentante.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"

using namespace Qt::StringLiterals;
using namespace Lemontech;

namespace {

// The booking's date-times are kept as their UTC wall clock, as the service's back office reads
// them; the request's own date is the local one.
QDateTime emUTC(const TOpcional<QDateTime>& Valor)
{
    if (!Valor)
        return {};
    // The UTC date and time are put into a new value without a zone, so no later conversion shifts
    // them. A departure sent as 22:00 at -03:00 is kept as 01:00 of the next day.
    const QDateTime utc = Valor->toUTC();
    return QDateTime(utc.date(), utc.time());
}

// An absent or invalid date-time leaves the field as it was instead of clearing it.
void definirDataHora(TField& Campo, const TOpcional<QDateTime>& Valor)
{
    const QDateTime d = emUTC(Valor);
    if (d.isValid())
        Campo.setAsDateTime(d);
}

// The forms of payment that ImportarPagamentos passes on as card payments; a form outside this
// list is dropped there.
const char* const kCodigosCartao[] = {"VI", "DN", "MC", "AX"};

} // namespace

TDmLemontechIntegracao::TDmLemontechIntegracao(QObject* owner) : TDmBaseIntegracaoAereo(owner)
{
    // The dataset is closed while the extra column is created and then reopened empty, so the
    // column exists before the first request is listed.
    cdsVendas->Close();
    cdsVendasLocalizador = cdsVendas->CreateField(u"Localizador"_s, TFieldType::ftString, 30);
    cdsVendas->OpenEmpty();
    FPessoaLookup = TCustomDM::Criar<TDmPessoaLookupClient>(this);
}

TDmLemontechIntegracao::~TDmLemontechIntegracao() = default;

// Gives the base the locator column, not VendasDocumento, which holds the request number.
TField* TDmLemontechIntegracao::ObterCampoDocumento() { return cdsVendasLocalizador; }

// --- query --------------------------------------------------------------------------------------

void TDmLemontechIntegracao::DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim)
{
    TDmBaseIntegracaoAereo::DoConsultarVendas(DataInicio, DataFim);
    ConsultarWebService(DataInicio, DataFim);
}

void TDmLemontechIntegracao::ConsultarWebService(const QDateTime& DataInicio, const QDateTime& DataFim)
{
    // Either the period and the page are sent, or the request number alone: with NumeroSV above 0
    // the dates and Pagina have no effect.
    pesquisarSolicitacao req;
    if (NumeroSV <= 0) {
        req.dataInicial = QDateTime(DataInicio.date(), QTime(0, 0));
        // The last day counts in full, up to its last millisecond.
        req.dataFinal = QDateTime(DataFim.date(), QTime(23, 59, 59, 999));
        req.registroInicial = Pagina;
        req.quantidadeRegistros = TamanhoPagina;
    } else {
        req.idSolicitacaoRef = NumeroSV;
    }
    std::unique_ptr<WsSelfBooking> servico = GetWsSelfBooking(false, URL, CriarHTTPRIO());
    ConfigurarCabecalhos(*servico);
    // FSolicitacao and FProdutos point into FResposta, so they are cleared before the answer is
    // replaced; otherwise they would dangle. Emptying the answer before the call also keeps the
    // previous query's requests from being taken for this one's.
    FSolicitacao = nullptr;
    FProdutos.clear();
    FResposta = pesquisarSolicitacaoResponse();
    TWebServiceUtils::ProtegerChamadaWS([&] { FResposta = servico->pesquisarSolicitacao(req); });
    VerificarResultado();
    AdicionarSolicitacoes();
}

void TDmLemontechIntegracao::ConfigurarCabecalhos(WsSelfBooking& Servico) const
{
    // The first header value comes from the JSON text in DadosAdicionais, under the key api_key;
    // the other two are the configured user and password.
    Servico.Cabecalhos({TStringHelperEx::JSONValue(DadosAdicionais, u"api_key"_s)}, {Usuario}, {Senha});
}

void TDmLemontechIntegracao::VerificarResultado() const
{
    // An answer without a result code is refused just like one with a code other than SUCESSO.
    // This runs before the listing, so a refused query adds no rows.
    if (FResposta.resultadoAcao.valor() != resultadoAcao::SUCESSO || !FResposta.resultadoAcao)
        throw EValidationError(u"Falha ao consultar vendas: %1"_s.arg(FResposta.mensagemRetorno.valor()));
}

void TDmLemontechIntegracao::AdicionarSolicitacoes()
{
    // The index handed to AdicionarVenda is the position in the answer, not the row number.
    // Skipping a cancelled request must not renumber the rest: with the second of three cancelled,
    // the rows carry 0 and 2, which CarregarProdutos later uses to find them.
    for (qsizetype i = 0; i < FResposta.solicitacao.size(); ++i) {
        const solicitacao& s = FResposta.solicitacao[i];
        if (s.statusSolicitacao && *s.statusSolicitacao == statusSolicitacao::CANCELADA)
            continue;
        // An absent or nil conclusion lists an empty date.
        const QDateTime data = s.dataConclusao ? s.dataConclusao->toLocalTime() : QDateTime();
        const QString documento = QString::number(s.idSolicitacao.valor());
        AdicionarVenda(int(i), documento, data, ObterNomePassageiros(s));
        // DefinirLocalizador writes to the current row, so the cursor is moved to this request's
        // row when it is elsewhere after the insertion.
        if (VendasDocumento->AsString() != documento)
            cdsVendas->Locate(u"Documento"_s, documento);
        DefinirLocalizador(s);
    }
}

// Shows the first traveller's full name and the number of the others: three travellers give the
// first name followed by " +2". Without travellers the text is empty.
QString TDmLemontechIntegracao::ObterNomePassageiros(const solicitacao& Solicitacao)
{
    const QList<passageiro>& lista = Solicitacao.passageiros->passageiro;
    if (lista.isEmpty())
        return {};
    QString r = lista[0].nome.valor() + u' ' + lista[0].sobrenome.valor();
    if (lista.size() > 1)
        r += u" +"_s + QString::number(lista.size() - 1);
    return r;
}

// Takes the locator of the first air booking, else of the first hotel, else of the first car, and
// writes it to the current row of cdsVendas. A request with a flight and a hotel therefore shows
// the flight's locator, even if that one is empty.
void TDmLemontechIntegracao::DefinirLocalizador(const solicitacao& Solicitacao)
{
    QString localizador;
    if (!Solicitacao.aereos->aereo.isEmpty())
        localizador = Solicitacao.aereos->aereo[0].localizador.valor();
    else if (!Solicitacao.hoteis->hotel.isEmpty())
        localizador = Solicitacao.hoteis->hotel[0].localizador.valor();
    else if (!Solicitacao.carros->carro.isEmpty())
        localizador = Solicitacao.carros->carro[0].localizador.valor();
    cdsVendas->Edit();
    cdsVendasLocalizador->setAsString(localizador);
    cdsVendas->Post();
}

// --- products -----------------------------------------------------------------------------------

void TDmLemontechIntegracao::CarregarProdutos()
{
    // Starts the product list afresh for the chosen row, so that nothing of a previously loaded
    // request is imported with it.
    TDmBaseIntegracaoAereo::CarregarProdutos();
    FProdutos.clear();
    FProdutoAtual = 0;
    // An index outside the answer gives no request, which ends in the same message as a request
    // without bookings.
    const qsizetype indice = VendasXmlIndex->AsInteger();
    FSolicitacao = indice >= 0 && indice < FResposta.solicitacao.size() ? &FResposta.solicitacao[indice] : nullptr;
    if (FSolicitacao) {
        // The order of these loops is the order of import: two hotels and one flight give the
        // hotels positions 0 and 1 and the flight position 2. The addresses are those of elements
        // inside FResposta, not of copies.
        for (const hotel& h : FSolicitacao->hoteis->hotel)
            FProdutos.push_back({QString::fromLatin1(ProdutoConsts::Hotel), &h});
        for (const aereo& a : FSolicitacao->aereos->aereo)
            FProdutos.push_back({QString::fromLatin1(ProdutoConsts::PassagemAerea), &a});
        for (const carro& c : FSolicitacao->carros->carro)
            FProdutos.push_back({QString::fromLatin1(ProdutoConsts::LocacaoVeiculo), &c});
    }
    if (FProdutos.empty())
        throw EValidationError(u"Nenhum produto disponível para importação."_s);
}

// Tells the product type of the entry that the next DoImportar will take, so it has to be asked
// before that call. Past the end, at() throws.
QString TDmLemontechIntegracao::ObterProdutoID() { return FProdutos.at(FProdutoAtual).ID; }

bool TDmLemontechIntegracao::FimProdutos() { return FProdutoAtual >= FProdutos.size(); }

void TDmLemontechIntegracao::DoImportar()
{
    // The position moves on before the import starts, so FimProdutos already answers for the next
    // product while this one is being filled. The entry is copied, which leaves it independent of
    // the list.
    const TProduto produto = FProdutos.at(FProdutoAtual++);
    PreencherDadosProduto();
    // Picks the import by the pointer type held in the variant; a null pointer matches no branch
    // and ends in the exception.
    if (const auto* a = std::get_if<const aereo*>(&produto.Objeto); a && *a)
        ImportarAereo(**a);
    else if (const auto* h = std::get_if<const hotel*>(&produto.Objeto); h && *h)
        ImportarHotel(**h);
    else if (const auto* c = std::get_if<const carro*>(&produto.Objeto); c && *c)
        ImportarCarro(**c);
    else
        throw EValidationError(u"Produto inválido."_s);
}

// Puts the product row in edit state only from browse; a row already being inserted or edited is
// left alone, with its pending values. It is called again after steps that may have posted the
// row.
void TDmLemontechIntegracao::EditarProduto()
{
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
}

void TDmLemontechIntegracao::PreencherDadosProduto()
{
    // Kept for the product imports, which write the request number to NUMERO_EXTERNO while
    // DOCUMENTO receives the booking's own locator.
    FNumeroExterno = VendasDocumento->AsString();
    EditarProduto();
    // A request without a conclusion date was listed with an empty one, and the issue date is then
    // left as it is.
    if (!VendasData->IsNull())
        CampoProduto("DATA_EMISSAO").setAsDate(VendasData->AsDate());
}

void TDmLemontechIntegracao::ImportarAereo(const aereo& Aereo)
{
    CampoProduto("DOCUMENTO").setAsString(Aereo.localizador.valor());
    CampoProduto("NUMERO_EXTERNO").setAsString(FNumeroExterno);
    CampoProduto("DESCRICAO").setAsString(ObterDescricaoClasse(Aereo.aereoTarifa));
    TQueryDataSet& trechos = *Venda->TrechoAereo()->cds;
    // Segments and their flights are flattened: each flight becomes one leg, in the order
    // received. A segment with two flights gives two legs.
    for (const aereoSeguimento& seg : Aereo.aereoSeguimento) {
        for (qsizetype i = 0; i < seg.aereoVoo.size(); ++i) {
            const aereoVoo& voo = seg.aereoVoo[i];
            trechos.Append();
            trechos.FieldByName(u"VOO_NUMERO"_s).setAsString(voo.numeroVoo.valor());
            trechos.FieldByName(u"ORIGEM"_s).setAsString(voo.origem.valor());
            trechos.FieldByName(u"DESTINO"_s).setAsString(voo.destino.valor());
            definirDataHora(trechos.FieldByName(u"SAIDA"_s), voo.dataSaida);
            definirDataHora(trechos.FieldByName(u"CHEGADA"_s), voo.dataChegada);
            trechos.FieldByName(u"CODIGO_CIA_AEREA"_s).setAsString(voo.cia->sigla.valor());
            trechos.FieldByName(u"CLASSE"_s).setAsString(ObterClasseVoo(voo.idClasse.valor()));
            trechos.Post();
            // The leg keeps the marketing carrier from cia, while the product takes the one from
            // ciaOperacao of a segment's first flight. The product row is put back in edit state
            // first, as the leg has just been posted.
            if (i == 0) {
                EditarProduto();
                CampoProduto("CODIGO_CIA_AEREA").setAsString(voo.ciaOperacao->sigla.valor());
            }
        }
    }
    PreencherDestino();
    // Totals over all the fare entries of the booking. They go whole to the first passenger row,
    // so fares of 500.00 and 300.00 give 800.00 there and no value on the other rows, and the
    // product's sum stays right.
    Currency tarifa, taxa, taxaDu;
    for (const aereoTarifaPax& pax : Aereo.aereoTarifa->aereoTarifaPax) {
        tarifa += pax.tarifa.valor();
        taxa += pax.taxa.valor();
        taxaDu += pax.taxaDu.valor();
    }
    TQueryDataSet& passageiros = *Passageiro()->cds;
    // The callback runs while the passenger row is still open, before its post. Tickets are
    // matched to passengers by position: the second reference gets the second ticket.
    ImportarPassageiros(Aereo.idPassageiroRef, [&](int i) {
        if (i == 0) {
            passageiros.FieldByName(u"VALOR"_s).setAsCurrency(tarifa);
            passageiros.FieldByName(u"TAXA1"_s).setAsCurrency(taxa);
            passageiros.FieldByName(u"TAXA_DU"_s).setAsCurrency(taxaDu);
        }
        // A passenger beyond the last ticket gets none.
        passageiros.FieldByName(u"DOCUMENTO"_s).setAsString(i < Aereo.aereoBilhete.size() ? Aereo.aereoBilhete[i].bilhete.valor() : QString());
    });
    DefinirConsolidadora(Aereo.consolidadora);
    for (const formaPagamento& f : Aereo.formaPagamento)
        AdicionarPagamento(f);
}

void TDmLemontechIntegracao::ImportarHotel(const hotel& Hotel)
{
    // The supplier has to be set before the consolidator, because DefinirConsolidadora reads
    // FORNECEDOR_ID and sets no representative by person code without it.
    DefinirFornecedorHotel(Hotel.id.valor());
    DefinirConsolidadora(Hotel.consolidadora);
    EditarProduto();
    CampoProduto("DOCUMENTO").setAsString(Hotel.localizador.valor());
    CampoProduto("NUMERO_EXTERNO").setAsString(FNumeroExterno);
    // Both dates go in before ImportarPassageirosDiarias, which reads the daily count from the
    // product.
    definirDataHora(CampoProduto("DATA_INICIO"), Hotel.checkIn);
    definirDataHora(CampoProduto("DATA_FIM"), Hotel.checkOut);
    CampoProduto("DESCRICAO").setAsString(u"Hotel: %1"_s.arg(Hotel.nome.valor()));
    CampoProduto("TIPO_ACOMODACAO").setAsString(ObterTipoAcomodacao(Hotel.tipoApartamento));
    ImportarPassageirosDiarias(Hotel.idPassageiroRef, Hotel.diaria, Hotel.taxa.valor(), std::nullopt);
    if (Hotel.formaPagamento)
        AdicionarPagamento(*Hotel.formaPagamento);
}

void TDmLemontechIntegracao::ImportarCarro(const carro& Carro)
{
    DefinirConsolidadora(Carro.consolidadora);
    EditarProduto();
    CampoProduto("DOCUMENTO").setAsString(Carro.localizador.valor());
    CampoProduto("NUMERO_EXTERNO").setAsString(FNumeroExterno);
    definirDataHora(CampoProduto("DATA_INICIO"), Carro.dataRetirada);
    definirDataHora(CampoProduto("DATA_FIM"), Carro.dataDevolucao);
    CampoProduto("LOCAL_RETIRADA").setAsString(Carro.localRetirada.valor());
    CampoProduto("LOCAL_DEVOLUCAO").setAsString(Carro.localDevolucao.valor());
    // The count given by the service is written after the dates, so it is the one
    // ImportarPassageirosDiarias multiplies by the rate.
    CampoProduto("DIARIAS").setAsInteger(Carro.quantidadeDiaria.valor());
    CampoProduto("DESCRICAO").setAsString(u"Locadora: %1\r\nModelo: %2"_s.arg(Carro.nomeLocadora.valor(), Carro.modelo.valor()));
    ImportarPassageirosDiarias(Carro.idPassageiroRef, Carro.diaria, Carro.taxa.valor(), Carro.taxaservico.valor());
    if (Carro.formaPagamento)
        AdicionarPagamento(*Carro.formaPagamento);
}

void TDmLemontechIntegracao::ImportarPassageirosDiarias(const QList<int>& Referencias, const TOpcional<Currency>& Diaria, Currency Taxa,
                                                        std::optional<Currency> Fee)
{
    // The product's daily count as the sale module holds it after the dates, or the rate alone.
    const int diarias = CampoProduto("DIARIAS").AsInteger();
    // With 3 days at 120.00 the value is 360.00; with a count of 0 it is 120.00, so that a booking
    // without a count does not come in at zero.
    const Currency valor = diarias == 0 ? Diaria.valor() : Diaria.valor() * int64_t(diarias);
    TQueryDataSet& passageiros = *Passageiro()->cds;
    ImportarPassageiros(Referencias, [&](int i) {
        if (i != 0)
            return;
        passageiros.FieldByName(u"VALOR"_s).setAsCurrency(valor);
        passageiros.FieldByName(u"TAXA1"_s).setAsCurrency(Taxa);
        // No fee means the field is not touched, which is the hotel case; a car passes its service
        // charge here.
        if (Fee)
            passageiros.FieldByName(u"FEE_AGENCIA"_s).setAsCurrency(*Fee);
    });
}

void TDmLemontechIntegracao::ImportarPassageiros(const QList<int>& Referencias, const std::function<void(int Indice)>& Valores)
{
    TQueryDataSet& passageiros = *Passageiro()->cds;
    for (qsizetype i = 0; i < Referencias.size(); ++i) {
        // Looked up before Append, so an unknown reference throws without opening a new row for
        // it.
        const passageiro& p = LocalizarPassageiro(Referencias[i]);
        passageiros.Append();
        // Valores writes to the row just appended and must not post it; the person, the cost
        // centre and the post follow here.
        Valores(int(i));
        DefinirPessoaPassageiro(p);
        passageiros.FieldByName(u"CENTRO_CUSTO"_s).setAsString(FSolicitacao->centroDeCusto.valor());
        passageiros.Post();
    }
}

// The reference returned points into FResposta and is good until the next query. A reference to a
// traveller absent from the request stops the import.
const passageiro& TDmLemontechIntegracao::LocalizarPassageiro(int ID) const
{
    for (const passageiro& p : FSolicitacao->passageiros->passageiro)
        if (p.idPassageiro.valor() == ID)
            return p;
    throw EValidationError(u"Passageiro Id %1 não encontrado."_s.arg(ID));
}

void TDmLemontechIntegracao::DefinirPessoaPassageiro(const passageiro& Passageiro)
{
    TQueryDataSet& passageiros = *this->Passageiro()->cds;
    // A person registered with this CPF wins; otherwise the traveller goes by the service's own id
    // through the integration links. The name on the ticket is the service's in both cases.
    const QString pessoa = ObterPessoaIDPorCPF(Passageiro.cpf.valor());
    if (!pessoa.isEmpty())
        passageiros.FieldByName(u"PESSOA_ID"_s).setAsString(pessoa);
    else
        DefinirPassageiroIntegracao(QString::number(Passageiro.idPassageiro.valor()));
    passageiros.FieldByName(u"NOME_EMISSAO"_s).setAsString(Passageiro.nome.valor() + u' ' + Passageiro.sobrenome.valor());
}

void TDmLemontechIntegracao::DefinirFornecedorHotel(int HotelID)
{
    // The service's hotel id is looked up as a person code. Without such a person, this step
    // leaves the product's supplier untouched.
    if (!FPessoaLookup->AbrirPessoaPorCodigo(HotelID))
        return;
    const QString fornecedor = FPessoaLookup->PESSOA_ID->AsString();
    Importacao::TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(*Venda->ProdutoLookup(), fornecedor, QString());
    EditarProduto();
    CampoProduto("FORNECEDOR_ID").setAsString(fornecedor);
}

void TDmLemontechIntegracao::DefinirConsolidadora(const TOpcional<consolidadora>& Consolidadora)
{
    if (!Consolidadora)
        return;
    const QString id = Consolidadora->identificadorIntegracao.valor();
    EditarProduto();
    // The consolidator is first tried through the integration links under a prefixed key, so id 12
    // is looked for as REP12. The person code below is a second way, and its result replaces the
    // first one's.
    DefinirRepresentanteIntegracao(u"REP%1"_s.arg(id));
    const QString fornecedor = CampoProduto("FORNECEDOR_ID").AsString();
    bool numero = false;
    const int codigo = id.toInt(&numero);
    // A consolidator id that is no number names no person code.
    if (fornecedor.isEmpty() || !numero || !FPessoaLookup->AbrirPessoaPorCodigo(codigo))
        return;
    const QString representante = FPessoaLookup->PESSOA_ID->AsString();
    // The pair is registered for the product before the representative is written to the sale's
    // row.
    Importacao::TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(*Venda->ProdutoLookup(), fornecedor, representante);
    EditarProduto();
    CampoProduto("REPRESENTANTE_ID").setAsString(representante);
}

void TDmLemontechIntegracao::AdicionarPagamento(const formaPagamento& Forma)
{
    // The values follow the order of TPagamento's members. The first two are both strings, so
    // swapping them would compile and exchange authorization and card number. The amount is
    // rounded to 4 decimals.
    FPagamentos.push_back({Forma.autorizacao.valor(), Forma.numero.valor(), Forma.valor.valor().roundTo(4), Forma.parcelas.valor(),
                           Forma.formaPagameno.valor()});
}

void TDmLemontechIntegracao::ImportarPagamentos()
{
    TDmBaseIntegracaoAereo::ImportarPagamentos();
    for (const TPagamento& p : FPagamentos) {
        const bool cartao = std::any_of(std::begin(kCodigosCartao), std::end(kCodigosCartao),
                                        [&](const char* c) { return p.FormaPagamento == QLatin1String(c); });
        // Zero and negative amounts are not passed on, even for a card.
        if (cartao && p.Valor > Currency())
            AdicionarPagamentoCartaoFornecedor(p.NumeroCartao, p.Autorizacao, p.Valor, p.Parcelas, TPagamentoReferente::prValorProduto);
    }
    // Emptied once written, so that the next import does not add the same payments again.
    FPagamentos.clear();
}

// --- payer --------------------------------------------------------------------------------------

void TDmLemontechIntegracao::DoVincularPagante()
{
    TDmBaseIntegracaoAereo::DoVincularPagante();
    // The request's client code is the key under which the payer was linked by
    // GravarVinculoPagante. Without a code, or without a person linked to it, the result of the
    // base stands.
    const QString cliente = FSolicitacao ? FSolicitacao->codigoCliente.valor() : QString();
    if (cliente.isEmpty())
        return;
    PessoaIntegracao()->Adicionar(cliente);
    AbrirVinculosPessoas();
    const QString pessoa = PessoaIntegracao()->ObterPessoaID(cliente);
    if (pessoa.isEmpty())
        return;
    // The person is opened just to read the name that VincularPagante takes along with the id.
    TDmPessoaClient::UsarPessoa(pessoa, [&](TDmPessoaClient& p) {
        VincularPagante(pessoa, p.cdsPessoa->FieldByName(u"NOME"_s).AsString());
    });
}

// Saves the payer chosen in the sale under the request's client code, so that DoVincularPagante
// finds the person in a later import.
void TDmLemontechIntegracao::GravarVinculoPagante()
{
    TDmBaseIntegracaoAereo::GravarVinculoPagante();
    const QString cliente = FSolicitacao ? FSolicitacao->codigoCliente.valor() : QString();
    PessoaIntegracao()->Vincular(Venda->PAGANTE_ID->AsString(), cliente);
    PessoaIntegracao()->Gravar();
}

// --- texts --------------------------------------------------------------------------------------

QString TDmLemontechIntegracao::ObterDescricaoClasse(const TOpcional<aereoTarifa>& Tarifa)
{
    QString r = u"Classe tarifária: "_s;
    // A missing fare or class gives the label alone.
    if (!Tarifa || !Tarifa->classe)
        return r;
    switch (*Tarifa->classe) {
    case classe::ECONOMICA: return r + u"Econômica"_s;
    case classe::EXECUTIVA: return r + u"Executiva"_s;
    case classe::PRIMEIRA_CLASSE: return r + u"Primeira Classe"_s;
    case classe::ECONOMICA_PLUS: return r;
    }
    return r;
}

// Translates the service's class number into the letter stored on the leg; a number outside 1 to 4
// gives an empty class.
QString TDmLemontechIntegracao::ObterClasseVoo(int IdClasse)
{
    switch (IdClasse) {
    case 1: return u"Y"_s;
    case 2: return u"C"_s;
    case 3: return u"F"_s;
    case 4: return u"S"_s;
    default: return {};
    }
}

QString TDmLemontechIntegracao::ObterTipoAcomodacao(const TOpcional<tipoApartamento>& Tipo)
{
    if (!Tipo)
        return {};
    // The switch has no default, so a compiler can warn when a new kind is added to the
    // enumeration; a value outside it falls through to the empty text.
    switch (*Tipo) {
    case tipoApartamento::INDIVIDUAL: return u"Single"_s;
    case tipoApartamento::DUPLO: return u"Duplo"_s;
    case tipoApartamento::TRIPO: return u"Triplo"_s;
    case tipoApartamento::QUADRUPLO: return u"Quádruplo"_s;
    case tipoApartamento::TWIN: return u"Twin"_s;
    }
    return {};
}
