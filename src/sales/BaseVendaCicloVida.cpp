// Life cycle of a sale: the automatic items of a line, closing and reopening, cancelling,
// deleting and restoring lines, and the receipt mark.
#include "sales/BaseVendaDataClient.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/CalculoTaxaCartaoAgenciaDoProduto.h"
#include "sales/CalculoTaxasCCDoProduto.h"
#include "sales/ExclusaoCancelamentoProdutoVenda.h"
#include "registers/DmProduto.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/LookupRegistrado.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/ProdutosComSaldoDivergente.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Clears a flag when the operation ends, also on failure.
struct TBandeira
{
    // The flag is held by reference and must outlive this object. It ends as false whatever it was
    // before, so two of these must not be nested over the same flag.
    explicit TBandeira(bool& b) : f(b) { f = true; }
    ~TBandeira() { f = false; }
    bool& f;
};

} // namespace

// --- automatic items of a line --------------------------------------------------------------------

void TDmBaseVendaClient::FecharProdutoAtual()
{
    // When the line's supplier or representative has changed, the items still in the former one's
    // name are moved to the new one before the amounts are updated.
    const QString atual = RepresentanteOuFornecedorID();
    if (!FFornecedorIDAnterior.isEmpty() && FFornecedorIDAnterior != atual) {
        TDmFinanceiroItemFornecedor& fo = *FItensFornecedor;
        // Every Post takes the item out of the search, which is what ends the loop. It relies on
        // the two ids being different, as tested above.
        while (TDataSetHelper::LocalizarPor(*fo.cds, [&] { return fo.PESSOA_ID->AsString() == FFornecedorIDAnterior; })) {
            fo.cds->Edit();
            fo.PESSOA_ID->setAsString(atual);
            fo.cds->Post();
        }
    }
    AtualizarItensProduto();
}

void TDmBaseVendaClient::FecharProduto(const QString& ProdutoID)
{
    // The closing works on the current line of cdsVendasProdutos, so the cursor has to be placed
    // first.
    cdsVendasProdutos->FindRecordByPK(ProdutoID);
    FecharProdutoAtual();
}

void TDmBaseVendaClient::AtualizarItensProduto()
{
    // Nothing is computed for a deleted line or while there is no line to stand on.
    if (!cdsVendasProdutos->Active() || cdsVendasProdutos->IsEmpty() || IsProdutoExcluido())
        return;
    PrepararFechamentoProduto();
    // The fee rules are the supplies' of the products lookup: without it there is none to apply.
    if (FDeveCalcularTaxas && LookupRegistrado<TDmProduto>()) {
        TCalculoTaxasCCDoProduto::Executar(*this);
        // Cleared only after the calculation has returned: if it throws, or the lookup is not
        // registered, the fees remain due for the next call.
        FDeveCalcularTaxas = false;
    }
    TCalculoTaxaCartaoAgenciaDoProduto::Executar(*this);
    // Comes after both fee calculations so that the client's balance is taken from the amounts
    // they leave.
    AtualizarItemSaldoCliente();
    // A line without supplier or representative owes nobody yet: its supplier items wait for one.
    if (RepresentanteOuFornecedorID().isEmpty())
        return;
    AtualizarItemMultaFornecedor();
    if (!IsProdutoAtualOperacaoPropria())
        AtualizarItemFaturarFornecedor();
    AtualizarItemLeiKandir();
}

void TDmBaseVendaClient::AtualizarItemSaldoCliente()
{
    // What the payer owes, less the payments and the balance given up, is compared with the
    // balance already in the items, and only the difference is added. With 1000 to pay, 300 paid
    // and nothing given up, 700 is due; items worth 500 lead to an item of 200. A second run finds
    // no difference and adds nothing.
    const Currency devido =
        ValorSaldoPagante() - FItensCliente->TotalPagamentos() - vp("SALDO_EXCLUIDO").AsCurrency();
    const Currency diferenca = devido - FItensCliente->Saldo();
    if (!diferenca.isZero())
        AdicionarItemCliente(diferenca, u"SAL"_s);
}

void TDmBaseVendaClient::AtualizarItemMultaFornecedor()
{
    // Only the part of the fine not yet in the items is passed on: a fine of 100 with 60 already
    // there gives 40.
    AdicionarItemFornecedor(vp("MULTA_FORNECEDOR").AsCurrency() - FItensFornecedor->TotalMulta(), u"MUL"_s,
                            TPessoaSaldo::psAutomatico, QString(), true, QDate());
}

void TDmBaseVendaClient::AtualizarItemFaturarFornecedor()
{
    TDmFinanceiroItemFornecedor& fo = *FItensFornecedor;
    // A cancelled line whose supplier balance was given up must not keep a balance item, so an
    // existing one is deleted and none is computed.
    if (IsProdutoCancelado() && vp("EXCLUIR_SALDO_FORNECEDOR").AsBoolean()) {
        if (fo.LocalizarSaldo())
            fo.cds->Delete();
        return;
    }
    const Currency pagoDireto =
        TDataSetHelper::SumCondicional(*fo.cds, *fo.VALOR, [&fo] { return fo.IsPagamentoDiretoFornecedor(); });
    // The balance due to the supplier is the negated sum of the line's supplier value, the direct
    // payments and what is already invoiced. If these are 800, -200 and 0, the balance due is
    // -600; with -500 already in the items, -100 is added.
    const Currency devido = Currency() - (CalcularValorFornecedor() + pagoDireto + fo.TotalSaldoFaturadoFornecedor());
    AdicionarItemFornecedor(devido - fo.Saldo(), u"FAT"_s, TPessoaSaldo::psAutomatico, QString(), true, QDate());
}

void TDmBaseVendaClient::AtualizarItemLeiKandir()
{
    TDmFinanceiroItemFornecedor& fo = *FItensFornecedor;
    // The same condition as for the supplier balance, so both items disappear together.
    if (IsProdutoCancelado() && vp("EXCLUIR_SALDO_FORNECEDOR").AsBoolean()) {
        if (fo.LocalizarLeiKandir())
            fo.cds->Delete();
        return;
    }
    const Currency retencao = vp("RETENCAO_SOBRE_VALOR").AsCurrency() + vp("RETENCAO_SOBRE_TX_EMBARQUE").AsCurrency();
    if (retencao <= Currency())
        return;
    // The two retentions are compared with the items already written: 30 and 5 against 20 lead to
    // a new item of 15, and equal sums to none.
    const Currency escrito = SomaItensFaturarLeiKandir();
    if (retencao != escrito)
        AdicionarItemFornecedor(retencao - escrito, u"LEI"_s, TPessoaSaldo::psAutomatico, QString(), false, QDate());
}

Currency TDmBaseVendaClient::SomaItensFaturarLeiKandir()
{
    TDmFinanceiroItemFornecedor& fo = *FItensFornecedor;
    return TDataSetHelper::SumCondicional(*fo.cds, *fo.VALOR, [&fo] { return fo.IsLeiKandir(); });
}

QString TDmBaseVendaClient::ObterPaganteID()
{
    // Callers can rely on a payer being set, since a null one ends in a validation error.
    if (PAGANTE_ID->IsNull())
        throw EValidationError(u"É necessário informar o Pagante da venda."_s);
    return PAGANTE_ID->AsString();
}

// --- closing and reopening -----------------------------------------------------------------------

void TDmBaseVendaClient::Fechar()
{
    // Permission and validation come before the first write, so a refusal leaves the sale as it
    // was.
    DBHELPERS_ASSERT(!Fechada(), u"A venda já está fechada."_s);
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoFecharVenda), EMPRESA_ID->AsString());
    ValidarFechamento();
    // Stays set until the method is left, whether by an early return or an exception.
    const TBandeira fechando(FFechando);
    if (!Importando()) {
        // Pending changes are saved before the details are fetched, and a result other than 0
        // leaves the sale open. The fetch is needed because the steps below go through the items
        // of every line. An import skips both and works on what is in memory.
        if (ApplyUpdates() != 0)
            return;
        cdsVendas->FetchAllDetails(true);
        cdsVendasProdutos->FetchAllDetails(true);
    }
    // This is a separate pass so that the mark is on all lines that are not cancelled before the
    // next pass runs the fee calculations.
    TDataSetHelper::ForEach(*cdsVendasProdutos, [this] {
        if (IsProdutoCancelado())
            return;
        cdsVendasProdutos->Edit();
        vp("TAXA_CC_ALTERADA_PELO_USUARIO").setAsBoolean(true);
    });
    // The callback calls Edit without Post, so an edit still pending on the last line is posted
    // here.
    cdsVendasProdutos->CheckBrowseMode();
    // Cancelled lines take part in this pass too, as their fines and balances also have to be
    // settled.
    TDataSetHelper::ForEach(*cdsVendasProdutos, [this] { FecharProdutoAtual(); });
    cdsVendas->Edit();
    // The status changes only after every line has been closed; an exception in a line leaves it
    // untouched.
    SITUACAO->setAsString(u"F"_s);
    cdsVendas->Post();
    // During an import the changes stay in the datasets: nothing is saved, refreshed or tracked
    // here.
    if (Importando())
        return;
    ApplyUpdates();
    // Refreshed after the save, so that it can take the new items and status into account.
    AtualizarFinanceiroFornecedor();
    GetAnalytics().TrackEvent(u"Venda Fechada"_s, QString());
}

void TDmBaseVendaClient::ValidarFechamento()
{
    // The balances are tested first, so their message wins when payments also lack a generated
    // entry.
    ValidarSaldoCliente();
    if (FVendaFinanceiroCliente->ExistePagamentoNaoConvertido())
        throw EValidationError(u"Não é possível fechar a venda com pagamentos sem lançamento gerado.|"
                               "Selecione a forma de pagamento e utilize o botão Gerar Lançamento."_s);
}

void TDmBaseVendaClient::ValidarSaldoCliente()
{
    // Only a positive total stops here, and not for a CVC line. The test below is stricter and
    // goes line by line: +50 on one line and -50 on another are both reported even when the sale's
    // total is zero.
    if (SALDO->AsCurrency() > Currency() && !IsProdutoCVC())
        throw EValidationError(u"Não é possível fechar vendas com saldo em aberto|"
                               "É preciso adicionar pagamentos para os produtos com saldo pendente."_s);
    QStringList textos;
    TDataSetHelper::ForEach(*cdsVendasProdutos, [&] {
        // Read with the cursor on each line in turn, so that every divergent line appears in one
        // message.
        const Currency saldo = FItensCliente->Saldo();
        if (saldo.isZero())
            return;
        textos << u"%1: R$ %2"_s.arg(DescricaoProdutoAtual(), saldo.toString(2, u'.'));
    });
    if (!textos.isEmpty())
        throw EProdutosComSaldoDivergente(textos.join(u"\r\n"_s));
}

void TDmBaseVendaClient::Reabrir()
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoReabrirVenda), EMPRESA_ID->AsString());
    // A deleted sale comes back only through its own restore checks.
    if (Excluida())
        throw EValidationError(u"Só é possível reabrir vendas fechadas."_s);
    // Done while the sale still has its old status, before ExecutarReabertura changes and saves
    // it.
    if (!Importando())
        AtualizarFaturaItem();
    ExecutarReabertura();
    if (!Importando())
        GetAnalytics().TrackEvent(u"Venda Reaberta"_s, QString());
}

void TDmBaseVendaClient::ExecutarReabertura()
{
    // The status is saved before the supplier finances are refreshed, in the same order as in
    // Fechar.
    cdsVendas->Edit();
    SITUACAO->setAsString(u"A"_s);
    cdsVendas->Post();
    ApplyUpdates();
    AtualizarFinanceiroFornecedor();
}

// --- cancelling, deleting and restoring lines ----------------------------------------------------

void TDmBaseVendaClient::ProcessarCancelamento(const TDadosCancelamento& Dados, TOpcoesCancelarProduto Opcoes)
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoCancelarProduto), EMPRESA_ID->AsString());
    bool alterado = false;
    {
        // Lines may be altered only while this block runs; the flag is cleared before the events
        // are tracked and also when the operation throws.
        const TBandeira permitir(PermitirAlterarProduto);
        alterado = TCancelamentoProdutoVenda::Executar(*this, Dados, Opcoes);
    }
    if (!alterado)
        return;
    // The same operation can also undo a cancellation, so the event is chosen by the outcome: no
    // cancelled line left in the sale counts as a restoration.
    const bool algumCancelado =
        TDataSetHelper::ContarPorValor(*cdsVendasProdutos, *VP_STATUS, VendaConsts::StatusProdutoCancelado) > 0;
    if (!algumCancelado) {
        GetAnalytics().TrackEvent(u"Produto Restaurado na Venda"_s, QString());
        return;
    }
    // "Total" means that the current line itself is cancelled, "Parcial" that only other lines of
    // the sale are.
    GetAnalytics().TrackEvent(u"Produto Cancelado na Venda"_s, IsProdutoCancelado() ? u"Total"_s : u"Parcial"_s);
    if (Opcoes.Contem(TOpcaoCancelarProduto::ocCalcularComissao))
        GetAnalytics().TrackEvent(u"Cancelamento: Mantido comissionamento"_s, QString());
    if (Opcoes.Contem(TOpcaoCancelarProduto::ocExcluirSaldoFornecedor))
        GetAnalytics().TrackEvent(u"Cancelamento: Excluído saldo fornecedor"_s,
                                  vp("MULTA_FORNECEDOR").AsCurrency().isZero() ? u"Sem Multa"_s : u"Com Multa"_s);
    if (Opcoes.Contem(TOpcaoCancelarProduto::ocExcluirSaldoCliente))
        GetAnalytics().TrackEvent(u"Cancelamento: Excluído saldo cliente"_s, QString());
}

void TDmBaseVendaClient::ValidarExclusaoProduto()
{
    // These checks only read; they run before MarcarProdutoComoExcluido touches the line.
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoExcluirProduto), EMPRESA_ID->AsString());
    if (!Aberta())
        throw EValidationError(u"Só é possível excluir produtos em vendas abertas."_s);
    if (ExistemPagamentosVinculados())
        throw EValidationError(u"Não é possível excluir um produto com pagamentos vinculados."_s);
    if (vp("PASSAGEIRO_CANCELADO").AsBoolean())
        throw EValidationError(u"Não é possível excluir um produto com passageiros cancelados."_s);
    if (ExistemFaturasFornecedorVinculadas())
        throw EValidationError(u"Não é possível excluir um produto com fatura fornecedor vinculada."_s);
    // The line about to be deleted is still counted. With two lines of which one is already
    // deleted the count is 1, and the deletion is refused because the sale would be left without
    // lines.
    int naoExcluidos = 0;
    TDataSetHelper::ForEach(*cdsVendasProdutos, [&] { naoExcluidos += IsProdutoExcluido() ? 0 : 1; });
    if (naoExcluidos == 1)
        throw EValidationError(u"Não é possível excluir todos os produtos da venda|"
                               "Adicione um novo produto antes de excluir ou exclua a venda."_s);
}

void TDmBaseVendaClient::MarcarProdutoComoExcluido()
{
    ValidarExclusaoProduto();
    {
        // Opened only after the validation, so a refused deletion never lifts the protection of
        // the line.
        const TBandeira permitir(PermitirAlterarProduto);
        TExclusaoProdutoVenda::Excluir(*this);
    }
    GetAnalytics().TrackEvent(u"Produto Excluído na Venda"_s, QString());
}

void TDmBaseVendaClient::ValidarRestauracaoOperacaoPropria()
{
    // The rules concern an own-operation line in an own-operation sale; other combinations pass
    // unchecked.
    if (!IsVendaOperacaoPropria() || !IsProdutoAtualOperacaoPropria())
        return;
    // Read before the search for another such line, while the cursor is on the line being
    // restored.
    const QString produto = vp("PRODUTO_ID").AsString();
    if (ExisteProdutoOperacaoPropria())
        throw EValidationError(u"Não é possível adicionar mais de uma operação própria na venda."_s);
    if (produto != OPERACAO_PROPRIA_ID->AsString())
        throw EValidationError(u"Não é possível adicionar um produto de uma operação diferente da selecionada na venda."_s);
}

void TDmBaseVendaClient::RestaurarProduto()
{
    // Checked here because these rules belong to the sale; the permission and event name are
    // handed over to Restaurar.
    ValidarRestauracaoOperacaoPropria();
    TExclusaoProdutoVenda::Restaurar(*this, QString::fromLatin1(PermissaoRestaurarProduto),
                                     u"Produto Reativado na Venda"_s);
}

void TDmBaseVendaClient::ValidarExclusao()
{
    // Remembers whether the lines were already open, so that details loaded just for this check
    // are closed again afterwards.
    const bool abertas = cdsVendasProdutos->Active();
    if (!abertas) {
        cdsVendas->FetchAllDetails(true);
        AtualizarFinanceiro();
    }
    // With the filter off the item datasets show the items of all lines instead of those of the
    // current one, which the loops below depend on. It has to be switched on again on every way
    // out, hence the shared lambda.
    cdsVendasProdutos->setFilterDetails(false);
    const auto restaurar = [&] {
        cdsVendasProdutos->setFilterDetails(true);
        if (!abertas)
            cdsVendasProdutos->Close();
    };
    try {
        TDataSetHelper::ForEach(*cdsVendasProdutos, [this] {
            if (IsProdutoCancelado())
                throw EValidationError(u"Não é possível excluir vendas com produtos cancelados."_s);
        });
        if (Fechada())
            throw EValidationError(u"Não é possível excluir vendas fechadas."_s);
        TDmFinanceiroItemCliente& ic = *FItensCliente;
        TDataSetHelper::ForEach(*ic.cds, [&ic] {
            // A settled entry blocks the deletion unless its finance record was cancelled.
            if (ic.LancamentoLiquidado() && !ic.FINANCEIRO_CANCELADO->AsBoolean())
                throw EValidationError(u"Não é possível excluir vendas com lançamentos liquidados."_s);
        });
        TDmFinanceiroItemFornecedor& fo = *FItensFornecedor;
        // FindField gives null when the dataset has no such field, so the pointer is tested before
        // use.
        TField* extrato = fo.cds->FindField(u"CVC_EXTRATO_ID"_s);
        TDataSetHelper::ForEach(*fo.cds, [&] {
            // Items of zero value do not block when they are of type "CVC" or linked to a
            // statement; with any other value they go on to the tests below.
            if (fo.VALOR->AsCurrency().isZero() &&
                (fo.TIPO->AsString() == u"CVC"_s || (extrato && !extrato->IsNull())))
                return;
            if (fo.PermiteExcluir())
                return;
            // Items of a "CV" line may stay invoiced: the type of the item's own line decides.
            const QVariant tipo = cdsVendasProdutos->Lookup(u"VENDAS_PRODUTOS_ID"_s,
                                                            fo.cds->FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString(),
                                                            u"TIPO"_s);
            if (tipo.toString() == u"CV"_s)
                return;
            throw EValidationError(u"Não é possível excluir vendas já faturadas para o fornecedor."_s);
        });
        // Refunds are checked on both the client and the supplier side; the casts give the list
        // one common element type.
        for (TDmFinanceiroItemClient* m : {static_cast<TDmFinanceiroItemClient*>(FItensCliente),
                                           static_cast<TDmFinanceiroItemClient*>(FItensFornecedor)})
            TDataSetHelper::ForEach(*m->cds, [m] {
                if (m->IsReembolsoAtivo())
                    throw EValidationError(u"Não é possível excluir vendas com reembolsos."_s);
            });
    } catch (...) {
        // The filter and the open state are put back before the pending changes are dropped and
        // the handler is told. The exception then goes on, so the caller never takes a refused
        // deletion for an accepted one.
        restaurar();
        CancelUpdates();
        if (OnErroValidacaoAoExcluir)
            OnErroValidacaoAoExcluir();
        throw;
    }
    restaurar();
}

// --- receipt -------------------------------------------------------------------------------------

void TDmBaseVendaClient::ValidarImpressaoRecibo()
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoImprimirRecibo), QString());
    // A zero balance alone is not enough, because a sale without payments can have one too; hence
    // the second test.
    if (!SaldoCliente().isZero())
        throw EValidationError(u"Não é possível imprimir recibo em vendas com saldo em aberto."_s);
    if (VendaSemPagamento())
        throw EValidationError(u"Não é permitido imprimir recibo em vendas sem pagamento."_s);
}

void TDmBaseVendaClient::MarcarReciboImpresso()
{
    // The mark goes from "0" to "1" once; for any other value nothing is saved and no permission
    // is asked.
    if (RECIBO_IMPRESSO->AsString() != u"0"_s)
        return;
    // Covers the posting and the save below, and falls again if either throws.
    const TBandeira imprimindo(FImprimindoRecibo);
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoImprimirRecibo), EMPRESA_ID->AsString());
    const auto marcar = [this] {
        cdsVendas->Edit();
        RECIBO_IMPRESSO->setAsString(u"1"_s);
        cdsVendas->Post();
        ApplyUpdates();
    };
    // The user's own permission was checked above, before the rights are widened. Full access
    // spans just the marking and its save; an authorization object of another class runs the same
    // steps with ordinary rights.
    if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
        autorizacao->ExecuteWithFullAccess(marcar);
    else
        marcar();
}
