/*
 * Turns a matched outside sale into lines of the sale data module, one product at a time. Each
 * product passes through the line, supplier, type-specific, passenger and value steps, is
 * confirmed, posted, has its card payments gathered and is then applied to the server. The steps
 * share the current row of cdsVendasProdutos, so their order matters and editarLinha reopens that
 * row where needed. FPagamentos collects card shares across the products and is written to the
 * sale only after the last one.
 */
#include "imports/ImportadorVenda.h"

#include "data/DataSetHelper.h"
#include "data/Log.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DecimalFixo.h"
#include "platform/Exception.h"
#include "imports/FornecedorRepresentante.h"
#include "imports/LinhasPendentes.h"
#include "imports/TrechoDestino.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"

#include <algorithm>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace Importacao {

namespace {

const QString kBRL = u"BRL"_s;

// Append and Edit states both count, so callers neither reopen a row being written nor post one
// that is closed.
bool emEdicao(const TDataSet& ds) { return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert; }

// Date and time of day go to their own fields, each only when set: midnight leaves the time alone.
void escreverDataHora(const QDateTime& Valor, TField& Data, TField& Hora)
{
    if (!Valor.isValid() || Valor.date().isNull())
        return;
    Data.setAsDate(Valor.date());
    if (Valor.time() != QTime(0, 0))
        Hora.setAsTime(Valor.time());
}

// dpNone gives an empty text, which adicionarLinha still writes to the field.
QString textoDestino(TDestinoProduto Destino)
{
    switch (Destino) {
    case TDestinoProduto::dpNational:
        return u"Nacional"_s;
    case TDestinoProduto::dpInternational:
        return u"Internacional"_s;
    case TDestinoProduto::dpCruise:
        return u"Navio"_s;
    case TDestinoProduto::dpNone:
        break;
    }
    return QString();
}

// Zero and negative amounts leave the field with the value it already has.
void seMaiorQueZero(TField& Campo, Currency Valor)
{
    if (Valor > Currency())
        Campo.setAsCurrency(Valor);
}

} // namespace

TImportadorVenda::TImportadorVenda(TVendaVO& VendaVO, TDmBaseVendaClient& Venda, TEventosImportador Eventos)
    : FVendaVO(VendaVO), FVenda(Venda), FEventos(std::move(Eventos)),
      FCartaoCredito(TCustomDM::Criar<TDmCartaoCredito>())
{
}

// Defined here because the header only forward-declares TDmCartaoCredito, and the unique_ptr needs
// the complete type to delete it.
TImportadorVenda::~TImportadorVenda() = default;

bool TImportadorVenda::Processar(TVendaVO& VendaVO, TDmBaseVendaClient& Venda, TEventosImportador Eventos)
{
    return TImportadorVenda(VendaVO, Venda, std::move(Eventos)).Executar();
}

// Other datasets are posted and saved between the steps, and the line may have left edit state by
// then. A line already being edited is left as it is, keeping its unposted values.
void TImportadorVenda::editarLinha()
{
    if (!emEdicao(*FVenda.cdsVendasProdutos))
        FVenda.cdsVendasProdutos->Edit();
}

bool TImportadorVenda::Executar()
{
    TQueryDataSet& venda = *FVenda.cdsVendas;
    if (!emEdicao(venda))
        venda.Edit();
    // A payer already chosen in the sale wins over the imported one.
    if (FVenda.PAGANTE_ID->IsNull() && !FVendaVO.Pagante.PessoaID.isEmpty())
        FVenda.PAGANTE_ID->setAsString(FVendaVO.Pagante.PessoaID);
    // The sale date is taken over only while the sale has no line; importing into a sale with
    // products keeps its date.
    if (FVenda.cdsVendasProdutos->IsEmpty() && FVendaVO.Data.isValid())
        FVenda.DATA_VENDA->setAsDate(FVendaVO.Data);

    for (const std::unique_ptr<TProduto>& produto : FVendaVO.Produtos) {
        adicionarLinha(*produto);
        adicionarFornecedor(*produto);
        adicionarDadosTipo(*produto);
        adicionarPassageiros(*produto);
        adicionarValores(*produto);
        // Confirmation comes before Post, so the user sees the line while it is still open.
        // Stopping here returns before the line is posted and before the card payments are
        // written.
        if (FEventos.ConfirmarProduto && !FEventos.ConfirmarProduto())
            return false;
        // The confirmation may already have posted the line, so its state is checked first.
        if (emEdicao(*FVenda.cdsVendasProdutos))
            FVenda.cdsVendasProdutos->Post();
        // Gathered before applying, while the line is certainly current; aplicar takes the shares
        // out again if the server refuses the line.
        coletarPagamentos(*produto);
        aplicar();
    }
    // Read after the loop, so a payer changed during the confirmations is the one used.
    const QString pagante = FVenda.PAGANTE_ID->AsString();
    for (const TPagamentoCartaoImportado& pagamento : FPagamentos)
        if (!pagamento.Produtos.empty())
            pagamento.Gravar(FVenda, pagante);
    return true;
}

void TImportadorVenda::adicionarLinha(const TProduto& Produto)
{
    // The new line must be current and open for writing after this call, since the fields below
    // are set directly.
    FVenda.AdicionarProduto(Produto.IDSistema);
    const auto vp = [this](const char* nome) -> TField& {
        return FVenda.cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
    };
    if (FVendaVO.Data.isValid())
        vp("DATA_EMISSAO").setAsDate(FVendaVO.Data);
    if (!FVendaVO.ZinvoAPIVendaID.isEmpty())
        vp("ZINVO_API_VENDA_ID").setAsString(FVendaVO.ZinvoAPIVendaID);
    if (!FVendaVO.IntegracaoID.isEmpty())
        vp("INTEGRACAO_ID").setAsString(FVendaVO.IntegracaoID);
    if (!Produto.Observacoes.isEmpty())
        vp("OBSERVACOES").setAsString(Produto.Observacoes);
    if (!Produto.Descricao.trimmed().isEmpty()) {
        TField& descricao = vp("DESCRICAO");
        // Text already on the line is kept and the imported text goes below it: "Tour" and "City
        // walk" become two lines.
        descricao.setAsString(descricao.AsString().trimmed().isEmpty()
                                  ? Produto.Descricao
                                  : descricao.AsString() + u"\r\n"_s + Produto.Descricao);
    }
    vp("MOEDA_ORIGEM").setAsString(Produto.MoedaOrigem);
    escreverDataHora(Produto.DataInicial, vp("DATA_INICIO"), vp("HORA_INICIO"));
    // The product's own document comes first, with that of the whole sale as the fallback.
    vp("DOCUMENTO").setAsString(Produto.Documento.isEmpty() ? FVendaVO.Documento : Produto.Documento);
    vp("DESTINO").setAsString(textoDestino(Produto.Destino));
    escreverDataHora(Produto.DataFinal, vp("DATA_FIM"), vp("HORA_FIM"));
    if (Produto.Diarias > 0)
        vp("DIARIAS").setAsInteger(Produto.Diarias);
    // Written with six decimals and a point, so 5.25 becomes "5.250000"; coletarPagamentos reads
    // the field back with the same six places. A line in BRL gets no rate here.
    if (Produto.MoedaOrigem != kBRL)
        vp("CAMBIO_OPERADORA").setAsString(QString::number(Produto.Cambio, 'f', 6));
}

void TImportadorVenda::adicionarFornecedor(const TProduto& Produto)
{
    const TFornecedorProduto& fornecedor = Produto.Fornecedor;
    // The register is completed first, so that the ids written to the line below already have
    // their supply and representation.
    TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(*FVenda.ProdutoLookup(), fornecedor.PessoaID,
                                                                       fornecedor.Representante.PessoaID);
    editarLinha();
    const auto vp = [this](const char* nome) -> TField& {
        return FVenda.cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
    };
    if (!fornecedor.PessoaID.isEmpty())
        vp("FORNECEDOR_ID").setAsString(fornecedor.PessoaID);
    if (!fornecedor.Representante.PessoaID.isEmpty())
        vp("REPRESENTANTE_ID").setAsString(fornecedor.Representante.PessoaID);
    // The outside ids are written even when no registered person was matched, so the line still
    // tells whom the outside system meant.
    vp("INTEGRACAO_PESSOA_FORNECEDOR_ID").setAsString(fornecedor.Identificador);
    vp("INTEGRACAO_PESSOA_REPRES_ID").setAsString(fornecedor.Representante.Identificador);
}

void TImportadorVenda::adicionarDadosTipo(const TProduto& Produto)
{
    editarLinha();
    const auto vp = [this](const char* nome) -> TField& {
        return FVenda.cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
    };
    // The first matching class decides, and a product of a class not tested here gets no extra
    // fields.
    if (const auto* hotel = dynamic_cast<const TProdutoHotel*>(&Produto)) {
        vp("TIPO_ACOMODACAO").setAsString(hotel->Acomodacao);
        vp("REGIME").setAsString(hotel->Regime);
        vp("CATEGORIA_QUARTO").setAsString(hotel->Categoria);
    } else if (const auto* aereo = dynamic_cast<const TProdutoAereo*>(&Produto)) {
        adicionarTrechos(*aereo);
    } else if (const auto* locacao = dynamic_cast<const TProdutoLocacao*>(&Produto)) {
        vp("CATEGORIA_VEICULO").setAsString(locacao->Categoria);
        vp("LOCAL_RETIRADA").setAsString(locacao->LocalRetirada);
        vp("LOCAL_DEVOLUCAO").setAsString(locacao->LocalDevolucao);
    } else if (const auto* pacote = dynamic_cast<const TProdutoPacote*>(&Produto)) {
        if (!pacote->Nome.isEmpty())
            vp("NOME_PACOTE").setAsString(pacote->Nome);
    } else if (const auto* cruzeiro = dynamic_cast<const TProdutoCruzeiro*>(&Produto)) {
        vp("NOME_NAVIO").setAsString(cruzeiro->NomeNavio);
        vp("NUMERO_CABINE").setAsString(cruzeiro->NumeroCabine);
        vp("CATEGORIA_CABINE").setAsString(cruzeiro->CategoriaCabine);
    }
}

void TImportadorVenda::adicionarTrechos(const TProdutoAereo& Produto)
{
    TQueryDataSet& trechos = *FVenda.TrechoAereo()->cds;
    const auto t = [&](const char* nome) -> TField& { return trechos.FieldByName(QString::fromLatin1(nome)); };
    QStringList codigos;
    for (const TTrecho& trecho : Produto.Trechos) {
        trechos.Append();
        t("CODIGO_CIA_AEREA").setAsString(trecho.CodigoCiaAerea);
        t("VOO_NUMERO").setAsString(QString::number(trecho.NumeroVoo));
        t("ORIGEM").setAsString(trecho.Origem);
        t("DESTINO").setAsString(trecho.Destino);
        t("SAIDA").setAsDateTime(trecho.DataPartida);
        t("CHEGADA").setAsDateTime(trecho.DataChegada);
        t("CLASSE").setAsString(trecho.Classe);
        trechos.Post();
        // Collects each airport once, in order of first appearance: GRU-JFK followed by JFK-GRU
        // gives GRU, JFK.
        for (const QString& codigo : {trecho.Origem, trecho.Destino})
            if (!codigos.contains(codigo))
                codigos << codigo;
    }
    editarLinha();
    // Replaces the destination text that adicionarLinha wrote from the product's own
    // classification.
    FVenda.cdsVendasProdutos->FieldByName(u"DESTINO"_s).setAsString(TTrechoDestino::Destino(codigos));
    // The line's airline code comes from the supplier's outside id, not from the segments, which
    // carry their own codes.
    TDataSetHelper::DefinirValorSemEventos({&FVenda.cdsVendasProdutos->FieldByName(u"CODIGO_CIA_AEREA"_s)},
                                           Produto.Fornecedor.Identificador);
}

void TImportadorVenda::adicionarPassageiros(const TProduto& Produto)
{
    TDmPassageiroVenda& passageiros = *FVenda.Produto()->FPassageiro;
    TQueryDataSet& ds = *passageiros.cds;
    const auto p = [&](const char* nome) -> TField& { return ds.FieldByName(QString::fromLatin1(nome)); };
    const bool moedaOrigem = Produto.MoedaOrigem != kBRL;
    for (const std::unique_ptr<TPassageiroProduto>& passageiro : Produto.Passageiros) {
        ds.Append();
        p("NOME_EMISSAO").setAsString(passageiro->Nome);
        if (!passageiro->PessoaID.isEmpty())
            p("PESSOA_ID").setAsString(passageiro->PessoaID);
        p("DOCUMENTO").setAsString(passageiro->Documento);
        p("CENTRO_CUSTO").setAsString(passageiro->CentroCusto);
        // Each amount is paired with its base field name. A BRL product fills the plain field,
        // such as VALOR, and any other currency fills VALOR_MOEDA_ORIGEM instead. Zeros are
        // written too, unlike in adicionarValores.
        const std::pair<const char*, Currency> valores[] = {
            {"VALOR", passageiro->ValorMoedaOrigem},    {"TAXA1", passageiro->TaxaPrincipal},
            {"TAXA2", passageiro->OutrasTaxas},         {"TAXA_DU", passageiro->TaxaDU},
            {"FEE_AGENCIA", passageiro->TaxaServicoOculta}, {"TAXA_RAV", passageiro->TaxaRAV}};
        for (const auto& [campo, valor] : valores) {
            const QString nome = QString::fromLatin1(campo);
            ds.FieldByName(moedaOrigem ? nome + u"_MOEDA_ORIGEM"_s : nome).setAsCurrency(valor);
        }
        ds.Post();
    }
}

void TImportadorVenda::adicionarValores(const TProduto& Produto)
{
    editarLinha();
    const auto vp = [this](const char* nome) -> TField& {
        return FVenda.cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
    };
    // Runs after the passengers are posted and sets line totals only where the outside sale brings
    // a positive amount.
    seMaiorQueZero(vp("VALOR_COMISSAO"), Produto.ValorComissaoMoedaFinal);
    seMaiorQueZero(vp("VALOR_OVER"), Produto.Over);
    seMaiorQueZero(vp("TAXA_CC_DU"), Produto.TaxaCCDU);
    seMaiorQueZero(vp("TAXA_CC_RAV"), Produto.TaxaCCRAV);
}

void TImportadorVenda::coletarPagamentos(const TProduto& Produto)
{
    const QString linha = FVenda.VP_VENDAS_PRODUTOS_ID->AsString();
    // Empty when the field gives no usable rate; the conversion below then counts with 1.
    const std::optional<TDecimalFixo> cambio =
        TDecimalFixo::DeCampo(FVenda.cdsVendasProdutos->FieldByName(u"CAMBIO_OPERADORA"_s).Value(), 6);
    for (const std::unique_ptr<TPagamento>& pagamento : Produto.Pagamentos) {
        const auto* cartao = dynamic_cast<const TPagamentoCartao*>(pagamento.get());
        if (!cartao)
            continue;
        // Products paid under one authorisation share a single payment, each adding its own share.
        // Instalments, reference and card data come from the first one seen.
        auto it = std::find_if(FPagamentos.begin(), FPagamentos.end(),
                               [&](const TPagamentoCartaoImportado& p) { return p.Autorizacao == cartao->Autorizacao; });
        if (it == FPagamentos.end()) {
            TPagamentoCartaoImportado novo;
            novo.Autorizacao = cartao->Autorizacao;
            novo.Parcelas = cartao->Parcelas;
            novo.Referente = cartao->Referente;
            // The card is looked up once per authorisation, and only when a number came along. An
            // unknown card is reported through the event, yet the payment is kept.
            if (!cartao->CartaoNumero.trimmed().isEmpty() &&
                !novo.LerCartao(*FCartaoCredito, FVendaVO.Pagante.PessoaID, cartao->CartaoNumero) &&
                FEventos.CartaoNaoCadastrado)
                FEventos.CartaoNaoCadastrado(TPagamentoCartaoImportado::MensagemCartaoNaoEncontrado(cartao->CartaoNumero));
            FPagamentos.push_back(std::move(novo));
            // push_back may move the vector's storage, so the iterator is taken anew.
            it = std::prev(FPagamentos.end());
        }
        // Value in the origin currency times the line's rate, in cents.
        const TDecimalFixo taxa = cambio.value_or(TDecimalFixo(1, 0)).comCasas(6);
        // Rounds half away from zero, in 128 bits because the product of two scaled numbers can
        // exceed 64. For 10.00 at 5.123456 the rate has 5123456 units and the result, 5123.456
        // cents, becomes 5123.
        const int64_t centavos =
            divRoundHalfAway(__int128(cartao->ValorReferenteMoedaOrigem.raw()) * taxa.unidades(),
                             __int128(Currency::Scale / 100) * 1000000);
        it->Produtos.emplace_back(linha, Currency::fromCents(centavos), Currency());
    }
}

void TImportadorVenda::aplicar()
{
    // Kept before applying, because cancelling a refused line can leave another row current, and
    // the shares are removed by this id.
    const QString linha = FVenda.VP_VENDAS_PRODUTOS_ID->AsString();
    int recusados = 0;
    try {
        recusados = FVenda.ApplyUpdates();
    } catch (const Exception& e) {
        // The reconcile raises a refusal of the server as a validation message or, for a rule it
        // has no message for, as a plain Exception; anything else (a lost connection) passes on.
        if (!dynamic_cast<const EValidationError*>(&e) && typeid(e) != typeid(Exception))
            throw;
        TLog::Warning(u"Produto importado recusado pelo servidor: %1"_s.arg(e.message()));
        // A refusal that arrives as an exception joins the path of one that arrives as a count.
        recusados = 1;
    }
    if (recusados == 0)
        return;
    // A line the server refused goes, with its card shares; the next product follows.
    CancelarLinhasPendentes(FVenda);
    // Only this line's shares go; an authorisation that also pays for other products keeps theirs.
    for (TPagamentoCartaoImportado& pagamento : FPagamentos)
        std::erase_if(pagamento.Produtos, [&](const TProdutoPagamento& p) { return p.ID == linha; });
}

} // namespace Importacao
