#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCurrencyEdit;
class TDateEditNulo;
class TDmExtratoCVC;
class TFrameSelecaoCliente;
class TLookupComboBox;

// "Recibo CVC": one statement row with its parties and amounts, the link to the sale of its
// receipt (made or undone here, saved with OK) and the OPFAX write-off of a row still without
// sale.
class TFormCVCExtratoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormCVCExtratoMan(QWidget* parent = nullptr);
    ~TFormCVCExtratoMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    TDmExtratoCVC* Extrato() const { return FExtrato; }

    // Which items show for the current row (sale, link, write-off, edited mark, registration).
    void AplicarRegrasLayout();
    void ActionBaixaOPFAXExecute();
    void ActionVincularDesvincularVendaExecute();
    // The linked sale in its editor; once saved, the row shows the sale's situation.
    void AbrirVenda();

    TDateEditNulo *EditDataMovimentacao = nullptr, *EditDataVenda = nullptr;
    QLineEdit* EditNumeroRecibo = nullptr;
    TLookupComboBox* ComboTipoMovimento = nullptr;
    QCheckBox* CheckBoxImportado = nullptr;
    TFrameSelecaoCliente *FrameContratante = nullptr, *FrameVendedor = nullptr, *FrameIntermediario = nullptr;
    QLabel* LabelVendaNumero = nullptr;
    QLabel* LabelEditado = nullptr;
    QLabel* LabelCadastradoPor = nullptr;
    QLabel* LabelCadastradoEm = nullptr;
    QWidget* LayoutItemVenda = nullptr;
    QWidget* LayoutItemCadastradoEm = nullptr;
    QAction* ActionBaixaOPFAX = nullptr;
    QAction* ActionVincularDesvincularVenda = nullptr;
    QAction* ActionSaldoOPFAX = nullptr;
    QPushButton *ButtonBaixaOPFAX = nullptr, *ButtonVincularDesvincularVenda = nullptr, *ButtonSaldoOPFAX = nullptr;
    // Amount editors by field name.
    QList<TCurrencyEdit*> EditsValores;

    // The sale editor of AbrirVenda; the sales module's unless replaced (tests).
    std::function<bool(const QString& VendaID, QString& Situacao)> EditarVenda;

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;

private:
    void configurarFrames();
    void atualizarRotulos();

    TDmExtratoCVC* FExtrato = nullptr;
    bool FFramesConfigurados = false;
};
