// The pending balance of client and supplier invoices settled in part, inside the entry editor.
#include "finance/SaldoPendenteFaturaCliente.h"
#include "finance/SaldoPendenteFaturaFornecedor.h"
#include "finance/SaldoPendenteFaturaIntf.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/RateioItensFatura.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

// ---- the balance into a new invoice ----------------------------------------------------------------

void ISaldoPendenteFatura::LancarRegistrado(TDmFinanceiro& Financeiro)
{
    // The class is found by its name at run time, so this code needs only the interface and not
    // the class that does the work.
    const QString nome = QString::fromLatin1(NomeClasse);
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(nome);
    // newInstance gives null for a class without an invokable constructor that takes no arguments.
    // The pointer owns the object and frees it also when Lancar throws.
    std::unique_ptr<QObject> objeto(classe ? classe->newInstance() : nullptr);
    // The cast of a null pointer is null too, so a class not registered, one that cannot be
    // created and one without the interface all end in the same error.
    auto* saldo = dynamic_cast<ISaldoPendenteFatura*>(objeto.get());
    if (!saldo)
        throw EValidationError(u"Classe %1 não registrada."_s.arg(nome));
    saldo->Lancar(Financeiro);
}

// ---- client invoice -------------------------------------------------------------------------------

void TSaldoPendenteFaturaCliente::Executar(TDmFinanceiro& Financeiro) { TSaldoPendenteFaturaCliente(Financeiro).executar(); }

// Cuts the invoice down to what was paid. The items are split first, then the entry's values and
// the categories are brought up to date from what stayed, and the status is set last. This method
// does not post the entry.
void TSaldoPendenteFaturaCliente::executar()
{
    TDmFinanceiro& f = FFinanceiro;
    TDmFaturaItemClient& itens = *f.FaturaItem();
    // The split works on the loaded items, so they are fetched if nobody opened them yet.
    if (!itens.cds->Active())
        f.cdsFinanceiro->FetchDetails({itens.cds});
    Currency pago = f.GetPagamentosMenosCategoriaAdicionada();
    if (!f.IsContaReceber())
        pago = -pago;
    // The amount takes the sign of the invoice's items. On a payable with items of -200 and -250
    // of the same kind and sale, 300 paid goes in as -300: the first item stays, the second is cut
    // to -100 and a free copy takes -150. An amount of zero has no sign, so the last argument
    // names the side.
    TRateioItensFatura::Ratear(itens, pago, !f.IsContaReceber());
    // The status below is written to the entry, which must be in edit; an edit or insert already
    // under way is kept.
    if (f.cdsFinanceiro->State() == TDataSetState::dsBrowse)
        f.cdsFinanceiro->Edit();
    f.AtualizarValor();
    f.AtualizarValorFinal();
    AjustaValorDasCategoriasGeradas();
    f.STATUS_PAGAMENTO->setAsInteger(spParcialGerado);
}

// Gives each generated category the total of the items it stands for. It reads the items as they
// are now, so it must run after the split.
void TSaldoPendenteFaturaCliente::AjustaValorDasCategoriasGeradas()
{
    TDmFinanceiroCategoriaClient& c = *FFinanceiro.Categorias();
    TDmFaturaItemClient& itens = *FFinanceiro.FaturaItem();
    // Categories that are not loaded are left alone, not fetched as the items are.
    if (!c.cds->Active())
        return;
    // All the totals are taken before the first category changes. Categories get magnitudes: a
    // negative total of -80 is passed as 80, the kind of category telling the side.
    const std::pair<bool (TDmFinanceiroCategoriaClient::*)() const, Currency> linhas[] = {
        {&TDmFinanceiroCategoriaClient::IsFaturaReceita, itens.TotalItensTipoFaturaPositivo()},
        {&TDmFinanceiroCategoriaClient::IsFaturaDespesa, itens.TotalItensTipoFaturaNegativo().abs()},
        {&TDmFinanceiroCategoriaClient::IsFaturaReembolsoReceita, itens.TotalItensTipoFaturaReembolsoPositivo()},
        {&TDmFinanceiroCategoriaClient::IsFaturaReembolsoDespesa, itens.TotalItensTipoFaturaReembolsoNegativo().abs()},
    };
    // The value goes to the row where the search stopped. A kind without a row is skipped; none is
    // created for it.
    for (const auto& [predicado, valor] : linhas)
        if (TDataSetHelper::LocalizarPor(*c.cds, [&c, predicado] { return (c.*predicado)(); }))
            c.AlterarValorCategoriaGerada(valor);
}

// ---- supplier invoice -----------------------------------------------------------------------------

void TSaldoPendenteFaturaFornecedor::Executar(TDmFinanceiro& Financeiro)
{
    TSaldoPendenteFaturaFornecedor(Financeiro, *Financeiro.ItemSaldo()).executar();
}

// Besides answering, it leaves the dataset open with just the balance items found for this
// invoice, and executar edits or appends there.
bool TSaldoPendenteFaturaFornecedor::ExisteSaldoPendente(TDmFinanceiroItemFornecedor& Itens, const QString& FinanceiroID)
{
    TQueryDataSet& ds = *Itens.cds;
    ds.Close();
    ds.ClearConditions();
    ds.AddCondition(Itens.SALDO_PENDENTE_FINANCEIRO_ID, qcEqual, FinanceiroID);
    // With automatic invoicing the balance may already sit in another invoice not yet settled.
    if (TConfiguracaoFaturaFornecedorAutomatica::Habilitada())
        ds.AddCondition(u"FIN.LIQUIDACAO IS NULL"_s);
    else
        ds.AddCondition(Itens.FINANCEIRO_ID, qcIsNull);
    ds.Open();
    return ds.RecordCount() > 0;
}

// Keeps the unpaid part of the invoice as one item that points back to it, adding to the item of
// an earlier partial payment when there is one. Final value and categories are updated after the
// item is posted.
void TSaldoPendenteFaturaFornecedor::executar()
{
    TDmFinanceiro& f = FFinanceiro;
    TDmFinanceiroItemFornecedor& i = FItemSaldo;
    // A final value of 1000 with 600 added by payments leaves 400, which becomes -400 for the
    // movement "D".
    Currency saldo = f.VALOR_FINAL->AsCurrency() - f.Movimentacoes()->ValorAdicionadoPagamentos();
    if (f.MOVIMENTO->AsString() == u"D"_s)
        saldo = -saldo;
    // The call also fills the dataset, so it has to come before First or Append.
    if (ExisteSaldoPendente(i, f.FINANCEIRO_ID->AsString())) {
        i.cds->First();
        i.cds->Edit();
        // Added to what is there, not put in its place: -100 with a new -400 becomes -500.
        i.VALOR->setAsCurrency(i.VALOR->AsCurrency() + saldo);
    } else {
        i.cds->Append();
        i.VALOR->setAsCurrency(saldo);
    }
    // Written in both cases, so a reused item also takes the invoice's present currency, person
    // and due date.
    i.EMPRESA_ID->setValue(f.EMPRESA_ID->Value());
    i.SALDO_PENDENTE_FINANCEIRO_ID->setValue(f.FINANCEIRO_ID->Value());
    // SALDO_PENDENTE_FINANCEIRO_ID tells where the balance came from; this one would be the
    // invoice that charges it, and empty leaves the item free.
    i.FINANCEIRO_ID->Clear();
    i.TIPO->setAsString(u"FAT"_s);
    i.CLIENTE_FORNECEDOR->setAsString(u"F"_s);
    i.MOEDA->setValue(f.MOEDA->Value());
    i.PESSOA_ID->setValue(f.PESSOA_ID->Value());
    i.DESCRICAO->setAsString(u"Saldo pagamento parcial da Fatura Nº %1"_s.arg(f.NUMERO->AsString()));
    i.VENCIMENTO->setValue(f.VENCIMENTO->Value());
    i.cds->Post();
    if (f.cdsFinanceiro->State() == TDataSetState::dsBrowse)
        f.cdsFinanceiro->Edit();
    f.AtualizarValorFinal();
    // Comes last because it spreads the final value that the line before has just updated.
    f.Categorias()->AjustarValor(f.VALOR_FINAL->AsCurrency());
}
