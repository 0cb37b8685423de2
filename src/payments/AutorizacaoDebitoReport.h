#pragma once

#include "payments/BaseAutorizacaoDebitoReport.h"

// The agency's debit authorisation: the company header, the card and value lines, suppliers and
// representative, the passengers in two columns, the dated footer and a second page "ATENÇÃO" with
// the company's text.
class TDmAutorizacaoDebitoReport : public TDmBaseAutorizacaoDebitoReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmAutorizacaoDebitoReport(QObject* owner = nullptr);

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/AutorizacaoDebito.json"); }
};
