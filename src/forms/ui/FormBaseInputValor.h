#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "platform/Currency.h"

#include <QFlags>

class QLineEdit;

enum TValoresPermitidos { vpPositivo = 0x1, vpNegativo = 0x2, vpZero = 0x4 };
Q_DECLARE_FLAGS(TValoresPermitidosSet, TValoresPermitidos)
Q_DECLARE_OPERATORS_FOR_FLAGS(TValoresPermitidosSet)

// Asks for one number ("Valor:"). Positives are always allowed; zero and negatives only when
// the set says so.
class TFormBaseInputValor : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormBaseInputValor(QWidget* parent = nullptr);

    // The edit starts with retorno; on OK retorno takes the typed value and the answer is true.
    // Cancelled, retorno is left as it was.
    static bool Executar(const QString& titulo, Currency& retorno,
                         TValoresPermitidosSet valoresPermitidos = vpPositivo);

    QLineEdit* Edit() const { return m_edit; }
    void SetValor(const Currency& valor);
    // The typed value; nullopt while the edit is empty or holds no number.
    std::optional<Currency> Valor() const;
    void SetValoresPermitidos(TValoresPermitidosSet valoresPermitidos);

    void ValidarEntradas() override;

protected:
    template <class D> static bool ExecutarDialogo(const QString& titulo, Currency& retorno,
                                                   TValoresPermitidosSet valoresPermitidos)
    {
        const std::unique_ptr<D> dialogo(Criar<D>());
        dialogo->setWindowTitle(titulo);
        dialogo->SetValor(retorno);
        dialogo->SetValoresPermitidos(valoresPermitidos);
        if (dialogo->exec() != QDialog::Accepted)
            return false;
        retorno = *dialogo->Valor();
        return true;
    }

    void DoAfterShow() override;
    // Text shown for a value: "3" for a whole number, "1.234,56" otherwise (the money dialog
    // always shows two decimals and the symbol).
    virtual QString FormatarValor(const Currency& valor) const;

private:
    QLineEdit* m_edit = nullptr;
    bool m_permitirZeros = false;
    bool m_permitirNegativos = false;
};
