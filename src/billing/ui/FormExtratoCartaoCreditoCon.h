#pragma once

#include "forms/ui/BaseConsultaGrid.h"

class QAction;
class QCheckBox;
class TDmExtratoCartaoCreditoClient;
class TLookupComboBox;
class TPeriodoFrame;

// "Extrato Cartão de Crédito": the purchases of one credit-card account grouped by card invoice
// ("Vencimento: " and its due date, in due-date order), open invoices only unless asked; a row
// opens its entry, its sale or its card invoice.
class TFormExtratoCartaoCreditoCon : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDExtratoCartaoCredito = "{3352FF7B-CB71-43E8-9FFC-BEB45177929E}";

    Q_INVOKABLE explicit TFormExtratoCartaoCreditoCon(QWidget* parent = nullptr);
    ~TFormExtratoCartaoCreditoCon() override;

    TDmExtratoCartaoCreditoClient* Extrato() const { return FExtrato; }

    TLookupComboBox* ComboCartao = nullptr;
    QCheckBox* CheckSomenteAbertas = nullptr;
    TPeriodoFrame* PeriodoVencimento = nullptr;
    TGridColumn* GridViewColumnFaturaID = nullptr;
    QAction* ActionAbrirVenda = nullptr;
    QAction* ActionAbrirFaturaCartao = nullptr;
    QAction* ActionAbrirContaPagarReceber = nullptr;

    void ActionAbrirVendaExecute();
    void ActionAbrirFaturaCartaoExecute();
    void ActionAbrirContaPagarReceberExecute();
    void ActionListUpdate() override;
    void GridViewColumnFaturaIDGetDisplayText(TGridColumn* Sender, int ARecordIndex, QString& AText);
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void AbrirRegistro(QObject* Sender) override;
    void PreencherFiltroPadrao() override;

private:
    // The record's id in the module's editor; the list read again when it saved and Atualizar.
    void abrir(const char* ModuleID, TField* Campo, bool Atualizar);

    TDmExtratoCartaoCreditoClient* FExtrato = nullptr;
};
