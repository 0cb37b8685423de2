#pragma once

#include "payments/BaseAutorizacaoDebitoReport.h"

// The CVC network's own debit authorisation form: buyer and agency, the card, phone, value and
// instalment boxes, the declaration of a holder who does not travel, the passengers, the box for
// CVC's internal use and the signatures. It prints without the company header and footer.
class TDmAutorizacaoDebitoCVC : public TDmBaseAutorizacaoDebitoReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmAutorizacaoDebitoCVC(QObject* owner = nullptr);

    void ConfigurarDados() override;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/AutorizacaoDebitoCVC.json"); }
    QString Variante() const override { return QStringLiteral("CVC"); }
};
