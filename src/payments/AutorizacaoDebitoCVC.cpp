/*
 * Prints the debit authorisation through the base report, with two bands hidden.
 */
#include "payments/AutorizacaoDebitoCVC.h"

#include "platform/RelatorioBanda.h"

using namespace Qt::StringLiterals;

TDmAutorizacaoDebitoCVC::TDmAutorizacaoDebitoCVC(QObject* owner) : TDmBaseAutorizacaoDebitoReport(owner) {}

void TDmAutorizacaoDebitoCVC::ConfigurarDados()
{
    TDmBaseAutorizacaoDebitoReport::ConfigurarDados();
    // A band the layout does not have is skipped, so either may be absent.
    for (const QString& nome : {u"Cabecalho"_s, u"Rodape"_s})
        if (TRelatorioBanda* b = Report().FindBanda(nome))
            b->Visivel = false;
}
