#pragma once

#include "forms/ui/BaseConsultaGrid.h"

class QAction;
class TDmFormaPagamento;
class TDmMovimentacoesClient;
class TLookupComboBox;
class TPeriodoFrame;

// "Movimentações": the movements of the accounts the user may see in the companies of the module,
// by period, account and payment method; a movement opens its entry, a transfer the transfer
// dialog.
class TFormMovimentacoesCon : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDMovimentacoes = "{82761437-AC7A-466B-8323-7CC2000AAB24}";

    Q_INVOKABLE explicit TFormMovimentacoesCon(QWidget* parent = nullptr);
    ~TFormMovimentacoesCon() override;

    TDmMovimentacoesClient* Movimentacoes() const { return FMovimentacoes; }
    // The accounts the account combo offers (every search is limited to them).
    TQueryDataSet* ContaLookup() const { return FContaLookup; }

    TPeriodoFrame* Periodo = nullptr;
    TLookupComboBox* ComboConta = nullptr;
    TLookupComboBox* ComboFormaPagamento = nullptr;
    QAction* ActionEditar = nullptr;

    void ActionEditarExecute();
    void ActionListUpdate() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

    void AdicionarCondicoes() override;
    void AbrirRegistro(QObject* Sender) override;
    bool PossuiFiltro() override;

private:
    TDmMovimentacoesClient* FMovimentacoes = nullptr;
    TQueryDataSet* FContaLookup = nullptr;
};
