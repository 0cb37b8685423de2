#pragma once

#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"

// The trips of the chosen passenger still to import: they do not depend on a date, so the date
// row stays hidden and the query runs as soon as the screen shows.
class TFormFormaIntegracaoVendaCon : public TFormBaseIntegracaoPeriodoVendaCon
{
    Q_OBJECT

public:
    static inline const QString MensagemNenhumaVendaPessoa =
        QStringLiteral("Nenhuma venda pendente de importação para essa pessoa.");

    Q_INVOKABLE explicit TFormFormaIntegracaoVendaCon(QWidget* parent = nullptr);
    ~TFormFormaIntegracaoVendaCon() override;

    void DoAfterShow() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void Consultar() override;
};
