/*
 * Runs a close in a fixed order: period check, invoice, usage events, refetch. An exception in one
 * step skips those after it, so a failed close sends no event and does not refetch. Scope guards
 * put the data set's position, controls and detail filter back on both paths.
 */
#include "imports/CVCFechamentoExtratoViewModel.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "imports/CVCFechamentoExtratoFechar.h"
#include "imports/CVCFechamentoExtratoValidadorPeriodo.h"
#include "imports/DmCVCFechamentoExtratoClient.h"
#include "imports/DmFechamentoExtratoCVCDetalhes.h"
#include "platform/Field.h"
#include "shell/IntegradorAnalytics.h"

#include <QDate>
#include <QScopeGuard>

TCVCFechamentoExtratoViewModel::TCVCFechamentoExtratoViewModel(TDmCVCFechamentoExtratoClient& Dados) : FDados(Dados)
{
    // The tracker is fetched when the event fires, not when the view model is built.
    RastrearEvento = [](const QString& Evento) { GetAnalytics().TrackEvent(Evento, QString()); };
    RegistrarEventoUsuarioEmpresa = [](TEventosAnalytics Evento) {
        TIntegradorAnalytics::Instance().RegistrarEventoUsuarioEmpresa(Evento);
    };
}

TCVCFechamentoExtratoViewModel::~TCVCFechamentoExtratoViewModel() = default;

std::unique_ptr<TCVCFechamentoExtratoFechar> TCVCFechamentoExtratoViewModel::CriarFechamento()
{
    // Detalhes() must not be null here, as it is dereferenced at once.
    return std::make_unique<TCVCFechamentoExtratoFechar>(*FDados.Detalhes(), FDados.DataFechamento());
}

void TCVCFechamentoExtratoViewModel::ValidarPeriodo()
{
    TQueryDataSet& ds = *FDados.cds;
    // With no searched rows there is no start date to check, and FecharExtrato simply goes on.
    if (!ds.Active() || ds.IsEmpty())
        return;
    // A close elsewhere may have moved the earliest open line since the search.
    TCVCFechamentoExtratoValidadorPeriodo& periodo = FDados.ValidadorPeriodo();
    periodo.Atualizar();
    QDate menor;
    const auto marca = ds.GetBookmark();
    ds.DisableControls();
    const auto voltar = qScopeGuard([&] {
        if (ds.BookmarkValid(marca))
            ds.GotoBookmark(marca);
        ds.EnableControls();
    });
    // Looks at every row, so the result does not depend on the sort order.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QDate dia = FDados.DATA_MOVIMENTACAO->AsDate();
        if (!menor.isValid() || dia < menor)
            menor = dia;
    }
    periodo.Validar(menor);
}

void TCVCFechamentoExtratoViewModel::FecharExtrato(QString& Resultado, Currency ValorEsperado)
{
    ValidarPeriodo();
    std::unique_ptr<TCVCFechamentoExtratoFechar> fechamento = CriarFechamento();
    TQueryDataSet& ds = *FDados.cds;
    // The close sees every day's lines; the grid shows the current day's again, whatever happens.
    const auto filtrar = qScopeGuard([&ds] {
        if (ds.Active())
            ds.setFilterDetails(true);
    });
    ds.setFilterDetails(false);
    fechamento->Fechar(Resultado, ValorEsperado);
    RastrearEvento(EventoExtratoFechado);
    RegistrarEventoUsuarioEmpresa(TEventosAnalytics::extrato_cvc_fechado);
    // Still under the guard: the detail filter is switched on again only after the reopening.
    ds.Close();
    ds.Open();
}
