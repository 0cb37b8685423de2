#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QAction;
class TCheckComboBox;
class TDmExtratoCVC;
class TDmVendaRepositorio;
class TField;
class TGridColumn;
class TPeriodoFrame;

// "Extrato CVC": the statement rows by movement period and status (active, deleted), with the
// situation of their sales, at most 30000 a search. Open sales' rows are bold, deleted sales'
// grey, deleted rows struck through. "Fechar Vendas" closes the open sales of the rows listed.
class TFormBaseCVCExtratoCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    static constexpr int LimiteRegistros = 30000;
    static inline const QString MensagemSelecioneStatus = QStringLiteral("Selecione ao menos um status");

    explicit TFormBaseCVCExtratoCon(QWidget* parent = nullptr);
    ~TFormBaseCVCExtratoCon() override;

    // The list's statement module; a module of another class is a programming error.
    TDmExtratoCVC* Extrato() const;

    void SetDataSet(TQueryDataSet* Value) override;
    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    bool PossuiFiltro() override;
    bool EditarRegistro() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    // The style of a row by its deleted mark and its sale's situation; null for none.
    static const TGridStyle* EstiloLinha(const QString& Excluido, const QString& Situacao);

    void ActionFecharVendasExecute();

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* CheckComboBoxStatus = nullptr;
    QAction* ActionFecharVendas = nullptr;
    TGridColumn* GridViewColumnSituacao = nullptr;
    TGridColumn* GridViewColumnExcluido = nullptr;
    TGridColumn* GridViewColumnDeposito = nullptr;

protected:
    // The date the period filters by.
    virtual TField* CampoData() const;
    // Rows of these movement types change other rows when edited: the list is fetched again.
    static bool TipoAtualizaLista(int Tipo) { return Tipo >= 1 && Tipo <= 3; }
    QWidget* GrupoFiltros() const { return FGrupoFiltros; }

    TDmVendaRepositorio* FVendaRepositorio = nullptr;

private:
    QWidget* FGrupoFiltros = nullptr;
};
