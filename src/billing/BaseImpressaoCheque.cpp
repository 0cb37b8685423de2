/*
 * Pays entries of the finance module with one cheque and then prints it. Both public runs take the
 * same path: clear the totals, suspend the module's event and controls, collect companies and
 * value, check the settings, fill the cheque row, have it edited, settle, save and print. The
 * order carries the guarantee: a refusal before liquidar finds the entries unchanged, and once
 * gravar has returned the payment stands whatever the printer does. FValor, FEmpresas and
 * FFavorecidos pass results between the steps and stay readable until the next run.
 */
#include "billing/BaseImpressaoCheque.h"

#include "billing/ChequeDataClient.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "platform/Field.h"

#include <QDate>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The module's settlement event detached and its controls off while the cheque is made; both
// back at the end, also on failure.
class TFinanceiroSuspenso
{
public:
    explicit TFinanceiroSuspenso(TDmFinanceiro& f) : FFinanceiro(f), FEvento(std::move(f.OnLiquidacaoAlterada))
    {
        // A moved-from std::function has an unspecified content, so the event is emptied
        // explicitly.
        f.OnLiquidacaoAlterada = nullptr;
        f.DisableControls();
    }
    ~TFinanceiroSuspenso()
    {
        // Controls come back before the handler does, so nothing that enabling them sets off
        // reaches it.
        FFinanceiro.EnableControls();
        FFinanceiro.OnLiquidacaoAlterada = std::move(FEvento);
    }
    TFinanceiroSuspenso(const TFinanceiroSuspenso&) = delete;
    TFinanceiroSuspenso& operator=(const TFinanceiroSuspenso&) = delete;

private:
    TDmFinanceiro& FFinanceiro;
    std::function<void()> FEvento;
};

} // namespace

TBaseImpressaoCheque::TBaseImpressaoCheque(QObject* owner)
    : QObject(owner), FCheque(TCustomDM::Criar<TDmCheque>())
{
}

TBaseImpressaoCheque::~TBaseImpressaoCheque() = default;

TDmFinanceiro& TBaseImpressaoCheque::Financeiro() const
{
    // The assertion stops debug builds; the exception covers builds in which Q_ASSERT_X compiles
    // to nothing.
    Q_ASSERT_X(FFinanceiro, "TBaseImpressaoCheque", "SetFinanceiro before printing");
    if (!FFinanceiro)
        throw EAssertionFailed(u"Módulo financeiro não informado para a impressão do cheque."_s);
    return *FFinanceiro;
}

// Without this a second run on the same object would add its entries to the previous sum.
void TBaseImpressaoCheque::reiniciar()
{
    FValor = Currency();
    FEmpresas.clear();
    FFavorecidos.clear();
}

void TBaseImpressaoCheque::coletar()
{
    TDmFinanceiro& f = Financeiro();
    if (!f.LIQUIDACAO->IsNull())
        throw EValidationError(u"Não é possível imprimir cheque para um lançamento liquidado."_s);
    // Settling by cheque is settling: the same right as any other settlement.
    f.VerificarPermissaoLiquidarLancamento();
    // The companies are kept sorted and without repeats, as the cheque module receives them in
    // prepararCheque.
    const QString empresa = f.EMPRESA_ID->AsString();
    if (!FEmpresas.contains(empresa)) {
        FEmpresas << empresa;
        FEmpresas.sort();
    }
    // Entries of 100,00 and 250,50 make a cheque of 350,50.
    FValor += f.VALOR_FINAL->AsCurrency();
}

// Needs coletar to have run, since value and companies come from its totals. The row is appended
// but not posted here, so the form can still change it.
void TBaseImpressaoCheque::prepararCheque()
{
    TDmFinanceiro& f = Financeiro();
    TDmCheque& c = *FCheque;
    c.SetEmpresas(FEmpresas);
    c.cdsCheque->OpenEmpty();
    c.cdsCheque->Append();
    c.VALOR->setAsCurrency(FValor);
    // Most cheques are dated the day they are written.
    c.DATA->setAsDate(QDate::currentDate());
    // The payee is filled in when all entries share one person; with several it is left to the
    // form.
    FFavorecidos = TDataSetHelper::ValoresCampo(*f.cdsFinanceiro, *f.PESSOA_ID);
    FFavorecidos.removeDuplicates();
    if (FFavorecidos.size() == 1)
        c.FAVORECIDO_ID->setAsString(f.PESSOA_ID->AsString());
}

// Settles the current entry, so ImprimirMultiplos can run it row by row. The details must be open
// already, because the movement is added to them.
void TBaseImpressaoCheque::liquidar()
{
    TDmFinanceiro& f = Financeiro();
    TDmCheque& c = *FCheque;
    f.cdsFinanceiro->Edit();
    // The entry is settled today, while its movement below takes the cheque's date, which may have
    // been changed in the form.
    f.LIQUIDACAO->setAsDate(QDate::currentDate());
    TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
    m.Adicionar(c.CONTA_ID->AsString(), QString::fromLatin1(TDmFormaPagamento::Cheque));
    m.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(TDmFormaPagamento::Cheque));
    // The entry's own value, not FValor: for the 350,50 cheque the movements are 100,00 and
    // 250,50.
    m.VALOR_ABSOLUTO->setAsCurrency(f.VALOR_FINAL->AsCurrency());
    m.CHEQUE_NUMERO->setAsInteger(c.NUMERO->AsInteger());
    m.DATA->setAsDate(c.DATA->AsDate());
    m.cds->Post();
    f.cdsFinanceiro->Post();
}

void TBaseImpressaoCheque::cancelarAlteracoes()
{
    TDmFinanceiro& f = Financeiro();
    for (TQueryDataSet* ds : {f.Movimentacoes()->cds, f.cdsFinanceiro}) {
        // A failure between Edit and Post in liquidar leaves a row half edited; it is cancelled
        // before the pending changes are dropped.
        if (ds->Active() && ds->State() != TDataSetState::dsBrowse)
            ds->Cancel();
        TDataSetHelper::CancelarAlteracoes(*ds);
    }
}

// Both ways of failing undo the settlement first: an exception goes on unchanged, and a false
// result becomes EImpressaoCancelada.
void TBaseImpressaoCheque::gravar()
{
    bool gravou = false;
    try {
        gravou = Financeiro().ApplyUpdates();
    } catch (...) {
        cancelarAlteracoes();
        throw;
    }
    if (!gravou) {
        cancelarAlteracoes();
        throw EImpressaoCancelada(u"Impressão de cheque cancelada."_s);
    }
}

void TBaseImpressaoCheque::imprimirAteConseguir()
{
    // The entries are paid by now: a failed print is offered again until it prints or the
    // user gives up, and never undoes the payment.
    for (;;) {
        QString motivo;
        try {
            ImprimirCheque();
            return;
        } catch (const EAbort&) {
            // An abort has no text to show, so the question goes out with an empty reason.
            motivo = QString();
        } catch (const Exception& e) {
            motivo = e.message();
        }
        // With no question handler installed the loop ends after the first failure instead of
        // retrying forever.
        if (!OnPerguntar || !OnPerguntar(u"O cheque não foi impresso. Deseja imprimir novamente?"_s, motivo))
            return;
    }
}

void TBaseImpressaoCheque::Imprimir()
{
    TDmFinanceiro& f = Financeiro();
    reiniciar();
    TFinanceiroSuspenso suspenso(f);
    coletar();
    ValidarImpressao();
    prepararCheque();
    if (!EditarCheque())
        throw EImpressaoCancelada(u"Impressão de cheque cancelada."_s);
    ValidarCheque();
    // The entry editor has the details open; another caller gets them for the entry here.
    QList<TQueryDataSet*> abertos;
    // Remembers just the details that were closed, so the guard below leaves open what the caller
    // had open.
    for (TQueryDataSet* d : {f.Categorias()->cds, f.Movimentacoes()->cds})
        if (!d->Active())
            abertos << d;
    if (!abertos.isEmpty())
        f.cdsFinanceiro->FetchDetails(abertos);
    const auto fechar = qScopeGuard([&abertos] {
        for (TQueryDataSet* d : abertos)
            d->Close();
    });
    try {
        liquidar();
    } catch (...) {
        cancelarAlteracoes();
        throw;
    }
    gravar();
    imprimirAteConseguir();
}

void TBaseImpressaoCheque::ImprimirMultiplos()
{
    TDmFinanceiro& f = Financeiro();
    reiniciar();
    TFinanceiroSuspenso suspenso(f);
    TDataSetHelper::ForEach(*f.cdsFinanceiro, [this] { coletar(); });
    ValidarImpressao();
    prepararCheque();
    if (!EditarCheque())
        throw EImpressaoCancelada(u"Impressão de cheque cancelada."_s);
    ValidarCheque();
    // The movements and categories of every entry in one fetch; closed again at the end.
    const auto fechar = qScopeGuard([&f] {
        f.cdsFinanceiro->setFilterDetails(false);
        f.cdsFinanceiro->CloseDetails();
    });
    f.cdsFinanceiro->FetchAllDetails({f.Categorias()->cds, f.Movimentacoes()->cds}, true);
    try {
        // A failure at a later entry also drops the settlements made on the earlier ones, as
        // nothing has been applied yet.
        TDataSetHelper::ForEach(*f.cdsFinanceiro, [this] { liquidar(); });
    } catch (...) {
        cancelarAlteracoes();
        throw;
    }
    // What the server wrote on the entries is read back once for all, not entry by entry.
    const QStringList ids = TDataSetHelper::ValoresCampo(*f.cdsFinanceiro, *f.FINANCEIRO_ID);
    // The inner scope switches rereading back on even when the save raises, and before
    // RelerLancamentos runs.
    f.setReleituraAposGravar(false);
    {
        const auto religar = qScopeGuard([&f] { f.setReleituraAposGravar(true); });
        gravar();
    }
    f.RelerLancamentos(ids);
    imprimirAteConseguir();
}
