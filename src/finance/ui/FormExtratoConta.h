#pragma once

#include "forms/ui/BaseConsultaGrid.h"
#include "platform/Currency.h"

#include <QString>

class QAction;
class TDmExtratoConta;
class TLookupComboBox;
class TPeriodoFrame;

// "Extrato de Conta": an account's movements day by day over at most 45 days, each day closed by
// its balance. A click on a balance row's "Fechado" closes or reopens that cash day; entries'
// movements move a day back or forth; a movement opens its entry or transfer, or deletes it.
class TFormExtratoConta : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr int MaximoDias = 45;
    static constexpr const char* ModuleIDExtratoConta = "{8FF6FEF3-D2C9-4251-A20C-1DFADF23B6F2}";

    Q_INVOKABLE explicit TFormExtratoConta(QWidget* parent = nullptr);
    ~TFormExtratoConta() override;

    TDmExtratoConta* Extrato() const { return FExtrato; }
    // The account searched at once when the form shows.
    void SelecionarConta(const QString& ContaID);
    QString ContaID() const { return FContaID; }

    // A click on the "Fechado" cell of the current row: the question, then the close or reopen.
    void AlternarFechamento();
    void MoverSelecionados(bool DiaAnterior);
    void Editar();
    // The footer's sum of the selected rows, balances counting 0.
    Currency SomaSelecionados() const;

    TLookupComboBox* ComboConta = nullptr;
    TPeriodoFrame* Periodo = nullptr;
    TGridColumn* GridViewColumnFechado = nullptr;
    TGridColumn* GridViewColumnValor = nullptr;
    QAction* ActionEditar = nullptr;
    QAction* ActionExcluir = nullptr;
    QAction* ActionMoverProximoDia = nullptr;
    QAction* ActionMoverDiaAnterior = nullptr;

    void ActionListUpdate() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

    // The account and the period: both dates, at most 45 days.
    void ValidarFiltros() override;

protected:
    void PreencherFiltroPadrao() override;
    void AdicionarCondicoes() override;
    void AbrirRegistro(QObject* Sender) override;
    void Excluir() override;
    void DoAfterShow() override;

private:
    bool saldoNoRegistro(int RecordIndex) const;
    bool transferenciaNoRegistro(int RecordIndex) const;

    TDmExtratoConta* FExtrato = nullptr;
    QString FContaID;
    QString FContaSelecionadaID;
};
