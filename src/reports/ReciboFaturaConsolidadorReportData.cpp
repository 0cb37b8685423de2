/*
 * Adds the entry's movements to the simplified invoice report as one more report dataset, on top
 * of the base class's whole preparation.
 */
#include "reports/ReciboFaturaConsolidadorReportData.h"

#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "reports/DadosRelatorioIntf.h"

using namespace Qt::StringLiterals;

TDmReciboFaturaConsolidadorReport::TDmReciboFaturaConsolidadorReport(QObject* owner)
    : TDmFaturaSimplificadaReport(owner)
{
    frxMovimentacao = AdicionarDataSetRelatorio(u"Movimentacao"_s);
}

QString TDmReciboFaturaConsolidadorReport::LayoutPadrao() const { return u":/relatorios/ReciboFaturaConsolidador.json"_s; }

void TDmReciboFaturaConsolidadorReport::ConfigurarDados()
{
    TDmFaturaSimplificadaReport::ConfigurarDados();
    // The base preparation has already thrown if FFinanceiro was null, so it is used here without
    // a test.
    TQueryDataSet* movimentos = FFinanceiro->Movimentacoes();
    // An entry without a movements dataset stops the preparation here.
    if (!movimentos)
        throw EAssertionFailed(u"TDmReciboFaturaConsolidadorReport: o lançamento não oferece suas movimentações "
                               "(ReciboFaturaConsolidadorReportData.cpp)"_s);
    frxMovimentacao->setDataSet(movimentos);
}
