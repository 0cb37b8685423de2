/*
 * Handles the supplier side of a sale's finance entries: moving them to another company, creating
 * a supplier refund as a one-off invoice, and deleting refunds. The static functions build a
 * short-lived builder on the sale and pass the work to its methods. Supplier items are reached
 * through the sale's product lines, so both deletions walk those lines without their filter and
 * look for items on each one. Removed refund items go through excluirReembolso, which logs before
 * it deletes, and the callers save once after the walk.
 */
#include "payments/VendaFinanceiroFornecedor.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "payments/FaturaAvulsa.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/DmLogClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/RegistrosVenda.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

TVendaFinanceiroFornecedor::TVendaFinanceiroFornecedor(TDmBaseVendaClient& Venda, TDmFinanceiro* Financeiro)
    : TVendaFinanceiro(Venda, Financeiro)
{
}

void TVendaFinanceiroFornecedor::AtualizarEmpresaDoFinanceiro(TDmBaseVendaClient& Venda, const QString& EmpresaID)
{
    TVendaFinanceiroFornecedor b(Venda, nullptr);
    // With automatic supplier invoices enabled, the item step is called directly and
    // AtualizarEmpresa is bypassed.
    if (TConfiguracaoFaturaFornecedorAutomatica::Habilitada())
        b.AtualizarEmpresaDoFinanceiroItem(EmpresaID);
    else
        b.AtualizarEmpresa(EmpresaID);
}

void TVendaFinanceiroFornecedor::AtualizarEmpresaDoFinanceiroItem(const QString& EmpresaID)
{
    AtualizarEmpresaItens(*FItensFornecedor, EmpresaID);
}

QStringList TVendaFinanceiroFornecedor::FinanceiroIDs() { return FinanceiroIDsItens(*FItensFornecedor); }

// Works on the current row of FItensFornecedor, so the caller must have positioned it and checked
// that it is a refund. Logging comes first, while the row still exists to supply its id.
void TVendaFinanceiroFornecedor::excluirReembolso()
{
    const QString id = FItensFornecedor->FINANCEIRO_ITEM_ID->AsString();
    registrarExclusao(id);
    FItensFornecedor->cds->Delete();
}

void TVendaFinanceiroFornecedor::Excluir(TDmBaseVendaClient& Venda, const QString& FinanceiroItemID)
{
    TVendaFinanceiroFornecedor b(Venda, nullptr);
    TDmFinanceiroItemClient& itens = *b.FItensFornecedor;
    TQueryDataSet& linhas = *Venda.cdsVendasProdutos;
    // Checked on every line first: nothing is deleted when the item is no refund.
    bool achou = false;
    TDataSetHelper::ForEachSemFiltro(linhas, [&](bool& parar) {
        if (itens.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, FinanceiroItemID)) {
            if (!itens.IsReembolso())
                throw EValidationError(QString::fromUtf8(MensagemSomenteReembolsos));
            b.excluirReembolso();
            achou = true;
            parar = true;
        }
    });
    // An id found on no line ends quietly, with nothing saved.
    if (achou)
        b.Salvar(false);
}

void TVendaFinanceiroFornecedor::ExcluirSelecionado()
{
    TDmFinanceiro& f = Financeiro();
    // Both values are read before the entry is marked as deleted, so the later steps don't depend
    // on where the cursor stands afterwards.
    const QString entrada = f.FINANCEIRO_ID->AsString();
    const bool geradoSistema = f.GERADO_SISTEMA->AsBoolean();
    DmAutorizacao().ExecuteWithFullAccess([&] { f.cdsFinanceiro->MarcarRegistroComoExcluido(); });
    // For a system-generated entry only the entry is marked; its items are not touched.
    if (!geradoSistema) {
        TQueryDataSet& itens = *FItensFornecedor->cds;
        TDataSetHelper::ForEachSemFiltro(*FVenda.cdsVendasProdutos, [&] {
            int quantos = 0;
            QString unico;
            for (itens.First(); !itens.Eof(); itens.Next()) {
                if (FItensFornecedor->FINANCEIRO_ID->AsString() != entrada)
                    continue;
                ++quantos;
                unico = FItensFornecedor->FINANCEIRO_ITEM_ID->AsString();
            }
            // The count is taken per product line: one item of this entry on a line is deleted if
            // it is a refund, while two on the same line both stay. The scan leaves the cursor at
            // the end, so Locate must return to the item before IsReembolso and excluirReembolso
            // read the current row.
            if (quantos != 1 || !itens.Locate(u"FINANCEIRO_ITEM_ID"_s, unico) || !FItensFornecedor->IsReembolso())
                return;
            excluirReembolso();
        });
    }
    Salvar(false);
}

// Always raises, so RestaurarPagamentoSelecionado never completes a restore either.
void TVendaFinanceiroFornecedor::RestaurarSelecionado()
{
    throw EValidationError(QString::fromUtf8(MensagemRestauracaoRecusada));
}

QString TVendaFinanceiroFornecedor::GerarReembolso(const TItemPagamento& Item)
{
    // The sale's pending changes are applied before the invoice is generated; any nonzero result
    // aborts with an empty message and no invoice is made.
    if (FVenda.ApplyUpdates() != 0)
        throw EAbort(QString());
    return TFaturaAvulsa::Gerar<TFaturaFornecedorAvulsa>(FVenda, {TIDValor::Create(Item.ID, false, Item.Valor)},
                                                         u"Reembolso Fornecedor"_s,
                                                         Item.Emissao.isNull() ? QDate() : Item.Emissao.toDate());
}

void TVendaFinanceiroFornecedor::ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    TVendaFinanceiroFornecedor b(Venda, &Financeiro);
    b.ExcluirSelecionado();
}

void TVendaFinanceiroFornecedor::RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    TVendaFinanceiroFornecedor b(Venda, &Financeiro);
    b.RestaurarSelecionado();
}

QString TVendaFinanceiroFornecedor::GerarLancamentoReembolso(TDmBaseVendaClient& Venda, const TItemPagamento& Item)
{
    TVendaFinanceiroFornecedor b(Venda, nullptr);
    return b.GerarReembolso(Item);
}

void TVendaFinanceiroFornecedor::registrarExclusao(const QString& FinanceiroItemID)
{
    TDmVendaFinanceiroFornecedor* lista = FVenda.FinanceiroFornecedorVenda();
    // Without an open list, or a matching refund row in it, no log row is written and the caller's
    // deletion still goes ahead.
    if (!lista || !lista->cds->Active() || !lista->cds->Locate(u"FINANCEIRO_ITEM_ID"_s, FinanceiroItemID) ||
        !lista->IsReembolso())
        return;
    TDmLogClient& log = Log();
    if (!log.cdsLog->Active())
        log.cdsLog->OpenEmpty();
    log.cdsLog->Append();
    log.LOG_ACAO->setAsString(TDmLogClient::AcaoExclusao());
    log.LOG_ID->setAsString(FVenda.ID->AsString());
    log.ORIGEM->setAsString(u"VENDAS"_s);
    log.AdicionarTextoAoLog(u"Reembolso Fornecedor"_s);
    for (TField* campo : {lista->PESSOA_ID, lista->PRODUTO, lista->DESCRICAO, lista->VENCIMENTO, lista->VALOR})
        log.AdicionarCampoLog(*campo);
    log.cdsLog->Post();
}
