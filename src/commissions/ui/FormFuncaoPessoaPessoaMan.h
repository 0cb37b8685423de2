#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TDateEditNulo;
class TDmFuncaoPessoa;
class TGrid;
class TGridTableView;
class TLookupComboBox;

// "Plano e Metas": one person in a role, with the commission plan he follows from a start date
// (unless he is not commissioned) and his goals, one row per year.
class TFormFuncaoPessoaPessoaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFuncaoPessoaPessoaMan(QWidget* parent = nullptr);
    ~TFormFuncaoPessoaPessoaMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;
    void ValidarEntradas() override;

    // "Adicionar" / "Editar": the person is kept, then the goal opens in "Metas".
    bool AdicionarMeta();
    bool EditarMeta();
    // "Excluir": the goals selected in the grid.
    void ExcluirMetas();

    QLabel* LabelPessoa() const { return FLabelPessoa; }
    TLookupComboBox* ComboPlano() const { return FComboPlano; }
    TDateEditNulo* EditDataInicio() const { return FEditDataInicio; }
    QCheckBox* CheckNaoComissionado() const { return FCheckNaoComissionado; }
    QPushButton* ButtonAdicionar() const { return FButtonAdicionar; }
    QPushButton* ButtonEditar() const { return FButtonEditar; }
    QPushButton* ButtonExcluir() const { return FButtonExcluirMeta; }
    TGridTableView* GridViewMetas() const { return FViewMetas; }

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;
    void BeforePost() override;

private:
    void carregar();
    void atualizarBotoes();

    TDmFuncaoPessoa* FDm = nullptr;
    QLabel* FLabelPessoa = nullptr;
    TLookupComboBox* FComboPlano = nullptr;
    TDateEditNulo* FEditDataInicio = nullptr;
    QCheckBox* FCheckNaoComissionado = nullptr;
    QPushButton *FButtonAdicionar = nullptr, *FButtonEditar = nullptr, *FButtonExcluirMeta = nullptr;
    TGrid* FGridMetas = nullptr;
    TGridTableView* FViewMetas = nullptr;
};
