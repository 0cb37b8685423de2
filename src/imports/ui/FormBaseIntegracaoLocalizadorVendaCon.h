/*
 * Puts a text field and its button on the inherited sales query and leaves the lookup itself to a
 * callback.
 */
#pragma once

#include "imports/ui/FormBaseIntegracaoVendaCon.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The bookings of one locator the user types.
class TFormBaseIntegracaoLocalizadorVendaCon : public TFormBaseIntegracaoVendaCon
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseIntegracaoLocalizadorVendaCon(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoLocalizadorVendaCon() override;

    // Also captions the locator field; a blank text changes nothing.
    void SetLabelDocumento(const QString& Value) override;
    void DoAfterShow() override;

    QLineEdit* EditLocalizador() const { return FEditLocalizador; }
    QLabel* LayoutItemLocalizador() const { return FLabelLocalizador; }
    QPushButton* ButtonConsultar() const { return FButtonConsultar; }

    // Must be set before the screen shows, as DoAfterShow asserts it. It receives trimmed,
    // non-empty text, and an EAsyncProcessError it throws becomes an alert.
    std::function<void(const QString& Localizador)> FOnConsultarLocalizador;

protected:
    void Consultar() override;
    void FocarFiltro() override;
    // Watches focus on the field and the grid, without consuming the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FEditLocalizador = nullptr;
    QLabel* FLabelLocalizador = nullptr;
    QPushButton* FButtonConsultar = nullptr;
};
