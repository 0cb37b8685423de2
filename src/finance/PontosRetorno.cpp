#include "finance/PontosRetorno.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"

using namespace Qt::StringLiterals;

void TPontosRetorno::Marcar(std::initializer_list<TQueryDataSet*> DataSets)
{
    FPontos.clear();
    for (TQueryDataSet* ds : DataSets)
        if (ds->Active())
            FPontos.emplace_back(ds, ds->SavePoint());
}

void TPontosRetorno::Desfazer() const
{
    for (const auto& [ds, ponto] : FPontos) {
        if (!ds->Active())
            continue;
        if (ds->State() != TDataSetState::dsBrowse)
            ds->Cancel();
        // A save that failed after the server kept the changes has merged them: nothing of the
        // run is pending there, and the refusal's own message is what the user must see.
        if (ponto <= ds->SavePoint())
            ds->setSavePoint(ponto);
    }
}

void GravarFinanceiroOuRecusar(TDmFinanceiro& Financeiro, const QString& Mensagem)
{
    bool ok = false;
    QString recusa;
    try {
        ok = Financeiro.ApplyUpdates();
    } catch (const Exception& e) {
        recusa = e.message();
    }
    if (!ok)
        throw EValidationError(recusa.isEmpty() ? Mensagem : Mensagem + u"\r\n\r\n"_s + recusa);
}
