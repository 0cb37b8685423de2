#pragma once

#include "forms/ui/FormBaseEditDx.h"

#include "platform/Currency.h"

#include <QMetaObject>

class QLineEdit;
class TCurrencyEdit;
class TFrameSelecaoCliente;

// "Adicionar": one commission of a sale, who receives it, its description and its value, typed or
// taken as a percentage of the sale's products less its rebates.
class TFormComissaoVendaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormComissaoVendaMan(QWidget* parent = nullptr);
    ~TFormComissaoVendaMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    // Base × percentage / 100 to the cent, and value × 100 / base to hundredths of a percent,
    // halves away from zero; a zero base or value gives 0.
    static Currency ValorDoPercentual(Currency Base, Currency Percentual);
    static Currency PercentualDoValor(Currency Base, Currency Valor);

    TFrameSelecaoCliente* FramePessoa() const { return FFramePessoa; }
    QLineEdit* EditDescricao() const { return FEditDescricao; }
    TCurrencyEdit* EditPercentual() const { return FEditPercentual; }
    TCurrencyEdit* EditValor() const { return FEditValor; }

    void EditPercentualPropertiesEditValueChanged();
    void EditValorPropertiesEditValueChanged();

private:
    // TOTAL_PRODUTOS − ABATIMENTOS of the sale that owns the commissions.
    Currency base() const;
    void ligarPercentual();
    void ligarValor();

    TFrameSelecaoCliente* FFramePessoa = nullptr;
    QLineEdit* FEditDescricao = nullptr;
    TCurrencyEdit* FEditPercentual = nullptr;
    TCurrencyEdit* FEditValor = nullptr;
    QMetaObject::Connection FConexaoPercentual, FConexaoValor;
};
