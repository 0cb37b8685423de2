#pragma once

#include "imports/ui/FormBaseCVCExtratoCon.h"

class TComboEmpresaHelper;
class TConfiguradorCheckComboSituacaoVendaCVC;

// The agency's CVC statement ("Extrato" of "CVC"): the base list with the sale situation and
// company filters; a row opens its receipt or its sale.
class TFormCVCExtratoCon : public TFormBaseCVCExtratoCon
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormCVCExtratoCon(QWidget* parent = nullptr);
    ~TFormCVCExtratoCon() override;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void ActionListUpdate() override;
    // A row linked to a sale and not deleted opens the sale; any other its receipt.
    void AbrirRegistro(QObject* Sender) override;

    // The sale of the row in its editor; the list is fetched again when it was saved.
    void ActionAbrirVendaExecute();
    void ActionAbrirReciboExecute();

    TCheckComboBox* ComboSituacaoVenda = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QAction* ActionAbrirVenda = nullptr;
    QAction* ActionAbrirRecibo = nullptr;
    TConfiguradorCheckComboSituacaoVendaCVC* FConfiguradorSituacao = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;

protected:
    void DoAfterShow() override;

private:
    bool linhaComVenda() const;
    void criarComboEmpresa();
};
