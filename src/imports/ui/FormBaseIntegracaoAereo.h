#pragma once

#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"

// The default query screen of the built-in suppliers: the bookings of one day, listed by locator.
class TFormBaseIntegracaoAereo : public TFormBaseIntegracaoPeriodoVendaCon
{
    Q_OBJECT

public:
    static inline const QString LabelLocalizador = QStringLiteral("Localizador");

    Q_INVOKABLE explicit TFormBaseIntegracaoAereo(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoAereo() override;

    // A blank text keeps "Localizador".
    void SetLabelDocumento(const QString& Value) override;
};
