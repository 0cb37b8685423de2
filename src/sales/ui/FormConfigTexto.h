#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;

// "Alterar <name>": a long printed text of the company (a setting), with the web API's suggested
// text loaded when the setting is empty or on request.
class TFormConfigTexto : public TFormBaseDialog
{
    Q_OBJECT

public:
    TFormConfigTexto(const QString& Titulo, const QString& Param, QWidget* parent = nullptr);

    // Shows the dialog modally; true when the text was stored.
    static bool Executar(const QString& Titulo, const QString& Param, QWidget* parent = nullptr);

    QString Param() const { return FParam; }
    QString Nome() const { return FNome; }
    QPlainTextEdit* MemoTexto() const { return FMemoTexto; }
    QPushButton* ButtonTextoSugerido() const { return FButtonTextoSugerido; }

    // The web API's text for the setting replaces the memo's (its errors pass on, the text stays).
    void CarregarTextoSugerido();
    // Asks first; on yes loads the suggestion and tracks it.
    void UtilizarTextoSugerido();

    void DoAfterShow() override;
    void ValidarEntradas() override;
    void AoConfirmar() override;

private:
    QString FParam;
    QString FNome;
    QPlainTextEdit* FMemoTexto;
    QPushButton* FButtonTextoSugerido;
};
