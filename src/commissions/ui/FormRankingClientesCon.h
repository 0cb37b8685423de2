#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "commissions/RankingClientesDataClient.h"
#include "forms/ui/BaseConsultaGrid.h"

class QAction;
class QComboBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TPeriodoFrame;

// The person-type picker: "[ Todos ]", "Pessoa Física" = "F", "Pessoa Jurídica" = "J".
struct TConfiguradorImageComboBoxTipoPessoa
{
    static void Configurar(QComboBox* Combo);
};

// "Ranking de Clientes": the payers of a period by billing (or revenue), largest first, with their
// position; e-mail to the chosen ones, a row opens the person.
class TFormRankingClientesCon : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormRankingClientesCon(QWidget* parent = nullptr);

    TDmRankingClientesDataClient* Ranking() const { return FDm; }

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QComboBox* ComboTipo = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;
    TGridColumn* ColumnPosicao = nullptr;
    QAction* ActionEnviarEmail = nullptr;

    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void PreencherFiltroPadrao() override;
    void AbrirRegistro(QObject* Sender) override;
    void ActionListUpdate() override;
    void EnviarEmail();
    // "1º", "2º", ... in the grid's current order.
    QString Posicao(int RecordIndex) const;
    // Orders by that total, largest first (the header click of "Faturamento" or "Receitas").
    void OrdenarPorTotal(TField* Total);

protected:
    void DoAfterShow() override;

private:
    TDmRankingClientesDataClient* FDm = nullptr;
};
