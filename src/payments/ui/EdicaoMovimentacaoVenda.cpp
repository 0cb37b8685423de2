/*
 * Opens one financial entry with one of its movements, lets a modal form change the movement, then
 * posts the entry and applies the updates. A cancelled form or a refused apply returns before the
 * usage event and the callback, so both follow a successful save only. Two static hooks can
 * replace the module and the event's destination.
 */
#include "payments/ui/EdicaoMovimentacaoVenda.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/ui/FormBaseCore.h"
#include "payments/ui/FormContaPagamentoGeral.h"

bool TEdicaoMovimentacaoVenda::Executar(const QString& FinanceiroID, const QString& MovimentacaoID,
                                        const std::function<void()>& AtualizarItensCliente)
{
    std::unique_ptr<TDmFinanceiro> financeiro =
        CriarFinanceiro ? CriarFinanceiro() : std::unique_ptr<TDmFinanceiro>(TCustomDM::Criar<TDmFinanceiro>());
    TDmFinanceiro& f = *financeiro;
    f.AbrirFinanceiroEMovimentacao(FinanceiroID, MovimentacaoID);
    f.setEditandoPelaVenda(true);
    // The entry enters edit state before the form opens, so the Cancel or Post below ends that
    // same edit.
    f.cdsFinanceiro->Edit();
    bool ok = false;
    {
        // The form goes before the module it edits.
        const std::unique_ptr<TFormContaPagamentoGeral> form(TFormBaseCore::Criar<TFormContaPagamentoGeral>(nullptr, true));
        ok = form->EditarRegistro(f.Movimentacoes()->cds, false);
    }
    if (!ok) {
        f.cdsFinanceiro->Cancel();
        return false;
    }
    f.cdsFinanceiro->Post();
    if (!f.ApplyUpdates())
        return false;
    if (RegistrarEvento)
        RegistrarEvento(Evento);
    else
        GetAnalytics().TrackEvent(Evento, QString());
    if (AtualizarItensCliente)
        AtualizarItensCliente();
    return true;
}
