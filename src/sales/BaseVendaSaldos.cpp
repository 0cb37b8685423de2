// Balances of a sale and the questions the editor, the payment screens and the prints ask about
// its payments; the refunds of each line follow its refund items.

#include "sales/BaseVendaDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/SemControles.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The current item's key, found again after the block (when it had one).
void sdMantendoItem(TDmFinanceiroItemClient& Itens, const std::function<void()>& Proc)
{
    // A closed set, or a row without a key, leaves chave empty, and an empty key switches off the
    // search after Proc.
    const QString chave = Itens.cds->Active() ? Itens.FINANCEIRO_ITEM_ID->AsString() : QString();
    Proc();
    // Proc may leave the cursor on another item. The search runs only then, so an item still in
    // place is not located again.
    if (!chave.isEmpty() && Itens.FINANCEIRO_ITEM_ID->AsString() != chave)
        Itens.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, chave);
}

} // namespace

// --- item events ---------------------------------------------------------------------------------

void TDmBaseVendaClient::configurarEventosItens()
{
    FItensCliente->OnAfterPost = [this] {
        // The refund total is summed again only for a refund item, while any posted item can
        // change the header's SALDO or PAGAMENTOS.
        if (FItensCliente->IsReembolso())
            AtualizarReembolsoCliente();
        AtualizarSaldoPagamentos();
    };
    // Once the row is gone its kind can no longer be asked, so the refund total is taken again
    // whatever was deleted.
    FItensCliente->OnAfterDelete = [this] {
        AtualizarReembolsoCliente();
        AtualizarSaldoPagamentos();
    };
    // Supplier items touch only the line's refund: AtualizarSaldoPagamentos reads client items
    // alone, so the header's balance does not depend on them.
    FItensFornecedor->OnAfterPost = [this] {
        if (FItensFornecedor->IsReembolso())
            AtualizarReembolsoFornecedor();
    };
    FItensFornecedor->OnAfterDelete = [this] { AtualizarReembolsoFornecedor(); };
}

void TDmBaseVendaClient::AtualizarReembolsoCliente()
{
    if (!cdsVendasProdutos->Active() || cdsVendasProdutos->IsEmpty())
        return;
    // Both the summing and the write to the line run inside the block, so an item cursor moved by
    // either goes back to its row.
    sdMantendoItem(*FItensCliente, [this] {
        AtualizarValorReembolsoProduto(vp("REEMBOLSO_CLIENTE"), FItensCliente->TotalReembolso());
    });
}

void TDmBaseVendaClient::AtualizarReembolsoFornecedor()
{
    if (!cdsVendasProdutos->Active() || cdsVendasProdutos->IsEmpty())
        return;
    sdMantendoItem(*FItensFornecedor, [this] {
        AtualizarValorReembolsoProduto(vp("REEMBOLSO_FORNECEDOR"), FItensFornecedor->TotalReembolso());
    });
}

// Total replaces the field's value, it is not added to it. RECEITAS follows at once because
// CalcularReceitaProduto counts both refund fields on lines whose type is not OP: a refund going
// from 0 to 50.00 there raises RECEITAS by 50.00.
void TDmBaseVendaClient::AtualizarValorReembolsoProduto(TField& Campo, Currency Total)
{
    DBHELPERS_ASSERT(cdsVendasProdutos->FilterDetails(), u"Os produtos não filtram seus detalhes."_s);
    // The state has to be read before Edit, which would make a browsing line look like one that
    // was already open.
    const TDataSetState estado = cdsVendasProdutos->State();
    const bool editando = estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert;
    cdsVendasProdutos->Edit();
    Campo.setAsCurrency(Total);
    AtualizarValorReceitasProduto();
    // A line that was already open stays open with the new figures, and its post is left to
    // whoever opened it.
    if (editando)
        return;
    // This post raises no events, so the header totals are asked for explicitly right after it.
    TDataSetHelper::PostSemEventos(*cdsVendasProdutos);
    AtualizarValoresVenda();
}

void TDmBaseVendaClient::AtualizarSaldoPagamentos()
{
    if (!cdsVendas->Active() || cdsVendas->IsEmpty() || !FItensCliente->cds->Active())
        return;
    Currency saldo, pagamentos;
    // The sale's items by a search on their own cursor: an import holds thousands of sales.
    TClientDataSet& cursor = FItensClientePorVenda.Sobre(*FItensCliente->cds);
    // The fields are taken from the search cursor because that is the one the walk moves; those of
    // FItensCliente would repeat its current item.
    TField& tipo = cursor.FieldByName(u"TIPO"_s);
    TField& valor = cursor.FieldByName(u"VALOR"_s);
    TField& cancelado = cursor.FieldByName(u"FINANCEIRO_CANCELADO"_s);
    FItensClientePorVenda.ParaCada(*FItensCliente->cds, ID->AsString(), [&](bool&) {
        if (tipo.AsString() == u"SAL"_s)
            saldo += valor.AsCurrency();
        else if (!cancelado.AsBoolean())
            pagamentos += valor.AsCurrency();
    });
    TSemControles semControles{cdsVendas};
    // Edit is called only from browse, and nothing here posts: the header is left in edit with the
    // new figures.
    if (cdsVendas->State() == TDataSetState::dsBrowse)
        cdsVendas->Edit();
    TDataSetHelper::DefinirValorSemEventos({SALDO}, QVariant::fromValue(saldo));
    TDataSetHelper::DefinirValorSemEventos({PAGAMENTOS}, QVariant::fromValue(pagamentos));
}

// --- balances ------------------------------------------------------------------------------------

Currency TDmBaseVendaClient::SaldoCliente() { return FItensCliente->SaldoTotal(); }
Currency TDmBaseVendaClient::SaldoFornecedor() { return FItensFornecedor->SaldoTotal(); }
// The answer is for the line cdsVendasProdutos stands on, which is why ExisteSaldoCliente moves
// through the lines before asking.
Currency TDmBaseVendaClient::SaldoProdutoAtualCliente() { return FItensCliente->Saldo(); }
Currency TDmBaseVendaClient::SaldoProdutoAtualFornecedor() { return FItensFornecedor->Saldo(); }

Currency TDmBaseVendaClient::SaldoExcluidoCliente()
{
    // The sign is turned: lines holding 30.00 and 20.00 give -50.00.
    return Currency() - TDataSetHelper::Sum(*cdsVendasProdutos, vp("SALDO_EXCLUIDO"));
}

// Comes to the supplier balance minus ObterReceitaProdutoFornecedor, written out term by term; a
// term changed there has to change here. A balance of -900.00 with a commission of 90.00 and no
// other figure gives -990.00.
Currency TDmBaseVendaClient::SaldoMaisReceitasFornecedorProduto()
{
    const auto c = [this](TNomeCampo nome) { return vp(nome).AsCurrency(); };
    return SaldoProdutoAtualFornecedor() - (c("TAXA_RAV") + c("TAXA_DU") + c("VALOR_COMISSAO") + c("VALOR_OVER")) +
           (c("DESCONTO_TAXA_RAV") + c("DESCONTO_TAXA_DU") + c("TAXA_CC_RAV") + c("TAXA_CC_DU"));
}

// The two flags are independent, so the walk goes through to the end: lines at 20.00 and -5.00 set
// both, and lines at zero set neither.
TSaldoCliente TDmBaseVendaClient::ExisteSaldoCliente()
{
    TSaldoCliente r;
    TDataSetHelper::ForEach(*cdsVendasProdutos, [&] {
        const Currency saldo = SaldoProdutoAtualCliente();
        if (saldo > Currency())
            r.Positivo = true;
        if (saldo < Currency())
            r.Negativo = true;
    });
    return r;
}

bool TDmBaseVendaClient::ExisteProdutoDiferenteOperacaoPropriaComSaldo()
{
    bool existe = false;
    TDataSetHelper::ForEach(*cdsVendasProdutos, [&](bool& parar) {
        // existe is rewritten at every line, so the walk must stop at the first hit or a later
        // line would turn it back to false.
        existe = !IsProdutoAtualOperacaoPropria() && SaldoProdutoAtualCliente() > Currency();
        parar = existe;
    });
    return existe;
}

Currency TDmBaseVendaClient::TotalPagamentosProduto(const QString& ProdutoID)
{
    // The line found becomes the current one and stays so after the return; a caller in the middle
    // of the lines has to restore its own position.
    cdsVendasProdutos->FindRecordByPK(ProdutoID);
    return FItensCliente->TotalPagamentos();
}

Currency TDmBaseVendaClient::TotalPagamentosAgenciasProduto(const QString& ProdutoID)
{
    cdsVendasProdutos->FindRecordByPK(ProdutoID);
    return FItensCliente->TotalPagamentosAgencia();
}

// --- payment links -------------------------------------------------------------------------------

std::vector<TItemPagamento> TDmBaseVendaClient::ItensPagamentoCliente()
{
    std::vector<TItemPagamento> itens;
    PercorrerItensPagamento(FVendaFinanceiroCliente->ids->AsString(),
                            [&] { itens.emplace_back(*FItensCliente); });
    return itens;
}

QStringList TDmBaseVendaClient::ProdutosVinculadosAoPagamento(const QString& FinanceiroItemIDs)
{
    // Keeps the order of first appearance: items of products A, B and A give A, B.
    QStringList produtos;
    PercorrerItensPagamento(FinanceiroItemIDs, [&] {
        const QString produto = FItensCliente->VENDAS_PRODUTOS_ID->AsString();
        if (!produtos.contains(produto))
            produtos << produto;
    });
    return produtos;
}

bool TDmBaseVendaClient::ExistemPagamentosVinculados()
{
    TDmFinanceiroItemCliente& ic = *FItensCliente;
    return TDataSetHelper::LocalizarPor(*ic.cds, [&ic] {
        return (ic.IsFaturar() || ic.IsReembolso()) && !ic.FINANCEIRO_CANCELADO->AsBoolean();
    });
}

bool TDmBaseVendaClient::ExistemFaturasFornecedorVinculadas()
{
    TDmFinanceiroItemFornecedor& fo = *FItensFornecedor;
    return TDataSetHelper::LocalizarPor(*fo.cds, [&fo] { return fo.FaturadoFornecedor(); });
}

bool TDmBaseVendaClient::ExistePagamentoCartao()
{
    TQueryDataSet& itens = *FItensCliente->cds;
    if (!itens.Active())
        return false;
    bool existe = false;
    TDataSetHelper::ForEachSemFiltro(itens, [&](bool& parar) {
        // Only the form of payment is looked at, so a cancelled card item counts as well.
        existe = FItensCliente->FORMA_PAGAMENTO_ID->AsString() == QLatin1String(FormaPagamentoVendaID::CartaoCredito);
        parar = existe;
    });
    return existe;
}

// --- payers and the rows of the payments tab -----------------------------------------------------

std::vector<TInformacoesPessoa> TDmBaseVendaClient::Pagantes()
{
    std::vector<TInformacoesPessoa> pagantes;
    TDmVendaFinanceiroCliente& fc = *FVendaFinanceiroCliente;
    if (!fc.cds->Active())
        return pagantes;
    QStringList ids = TDataSetHelper::ToStringList(*fc.cds, *fc.pagante_id, loUnique);
    // The order is that of text, not of numbers: "10" comes before "9".
    std::sort(ids.begin(), ids.end());
    for (const QString& id : ids) {
        QString nome;
        bool achou = false;
        TDataSetHelper::ForEach(*fc.cds, [&](bool& parar) {
            // A payer is listed only with at least one payment not cancelled, and the name comes
            // from the first such row.
            if (fc.pagante_id->AsString() == id && !fc.cancelado->AsBoolean()) {
                nome = fc.pagante_nome->AsString();
                achou = parar = true;
            }
        });
        if (achou)
            pagantes.push_back({id, 0, nome});
    }
    return pagantes;
}

// Counts payers, not payments: two payments by the same payer give false.
bool TDmBaseVendaClient::MultiplosPagantes() { return Pagantes().size() > 1; }

std::vector<TPagamentoAutorizacaoDebito> TDmBaseVendaClient::PagamentosAutorizacaoDebito()
{
    std::vector<TPagamentoAutorizacaoDebito> lista;
    TDmVendaFinanceiroCliente& fc = *FVendaFinanceiroCliente;
    if (!fc.cds->Active())
        return lista;
    TDataSetHelper::ForEach(*fc.cds, [&] {
        if (!fc.IsCartaoFornecedor())
            return;
        QString descricao = fc.fornecedor_nome->AsString();
        // The note is optional: with it the text reads name - note - amount, without it name -
        // amount.
        if (!fc.informacoes->AsString().isEmpty())
            descricao += u" - "_s + fc.informacoes->AsString();
        descricao += u" - "_s + TStringHelperEx::Format(u"%.2m"_s, fc.valor->AsCurrency());
        lista.push_back({fc.id->AsString(), descricao});
    });
    return lista;
}

bool TDmBaseVendaClient::VendaSemPagamento()
{
    TDmVendaFinanceiroCliente& fc = *FVendaFinanceiroCliente;
    if (!fc.cds->Active())
        return true;
    bool vazio = true;
    // The filter is lifted for the walk, otherwise a payment it hides would make the sale look
    // unpaid.
    TDataSetHelper::ExecutarSemFiltro(*fc.cds, [&] {
        TDataSetHelper::ForEach(*fc.cds, [&](bool& parar) {
            if (!fc.cancelado->AsBoolean())
                vazio = false, parar = true;
        });
    });
    return vazio;
}

void TDmBaseVendaClient::VerificarPermissaoVerFatura()
{
    // IsFaturaCliente asks about the current row, so the set must be open and not empty before it
    // is called.
    if (FVendaFinanceiroCliente->cds->Active() && !FVendaFinanceiroCliente->cds->IsEmpty() &&
        FVendaFinanceiroCliente->IsFaturaCliente())
        Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoVerFaturaCliente), QString());
}

// --- the client payment rows and the supplier items of the sale ---------------------------------

void TDmBaseVendaClient::setPagamentosCliente(TQueryDataSet* ds)
{
    // Null goes back to the module's own set, so FPagamentosCliente does not become null here.
    FPagamentosCliente = ds ? ds : FVendaFinanceiroCliente->cds;
}

void TDmBaseVendaClient::MarcarPagamentoComoEnviadoAoFornecedor()
{
    MarcarPagamentoComoEnviadoAoFornecedor(FVendaFinanceiroCliente->ids->AsString());
}

void TDmBaseVendaClient::AtualizarFinanceiroFornecedor()
{
    DBHELPERS_ASSERT(cdsVendasProdutos->Active(), u"Os produtos da venda não estão abertos."_s);
    TQueryDataSet& ds = *FVendaFinanceiroFornecedor->cds;
    TSemControles semControles{cdsVendasProdutos, &ds};
    // Without lines there are no keys for the IN condition; an empty opening still leaves the set
    // active for its readers.
    if (cdsVendasProdutos->IsEmpty()) {
        ds.Close();
        ds.OpenEmpty();
        return;
    }
    // The key has to be read before Close, which takes the current row away.
    const QString chave = ds.Active() ? FVendaFinanceiroFornecedor->FINANCEIRO_ITEM_ID->AsString() : QString();
    ds.Close();
    // Conditions left from an earlier call would join the new one and narrow the result.
    ds.ClearConditions();
    ds.AddCondition(FVendaFinanceiroFornecedor->VENDAS_PRODUTOS_ID, cdsVendasProdutos, VP_VENDAS_PRODUTOS_ID, false,
                    qcIn);
    ds.Open();
    if (!chave.isEmpty())
        ds.LocateRecordByPk(chave);
}
