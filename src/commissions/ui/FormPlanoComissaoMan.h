#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QAction;
class QLineEdit;
class QPushButton;
class TCurrencyEdit;
class TDataSource;
class TDmFuncaoPessoa;
class TDmPlanoComissao;
class TDmProduto;
class TGrid;
class TGridTableView;
class TLookupComboBox;

// "Plano de Comissão": the whole plan on one page. Its goal bands (sorted by percentage), for the
// selected band its product rows (the general one first made with the band), and for the selected
// product row one rule per role, each edited in its own window. Saving applies the plan with its
// whole tree in one call.
class TFormPlanoComissaoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormPlanoComissaoMan(QWidget* parent = nullptr);
    ~TFormPlanoComissaoMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;

    // "Adicionar" of the bands: the percentage of the edit as a new band; a percentage the plan
    // has already only clears the edit.
    void AdicionarFaixaDeMeta();
    // A product chosen in "Adicionar:": a product row in the selected band, once.
    void AdicionarProduto(const QString& ProdutoID);
    // A role chosen in "Adicionar Função:": its rule in the selected product row, opened in the
    // rule editor (the existing one when the row has it).
    void AdicionarFuncao(const QString& FuncaoID);
    // The current rule in its role's editor; true when confirmed.
    bool EditarRegra(bool Nova = false);
    // The current band in "Percentual da Meta".
    bool EditarFaixa();
    // The rule editor's class for the role: the intermediary's one when the role is the
    // intermediary.
    const QMetaObject* ClasseEditorRegra(const QString& FuncaoID) const;

    TDmPlanoComissao* PlanoComissao() const { return FDm; }
    QLineEdit* EditDescricao() const { return FEditDescricao; }
    TCurrencyEdit* EditPercentual() const { return FEditPercentual; }
    QAction* ActionAdicionarFaixaDeMeta() const { return FActionAdicionarFaixa; }
    TLookupComboBox* ComboProduto() const { return FComboProduto; }
    TLookupComboBox* ComboFuncao() const { return FComboFuncao; }
    TGridTableView* GridViewFaixas() const { return FViewFaixas; }
    TGridTableView* GridViewProdutos() const { return FViewProdutos; }
    TGridTableView* GridViewPessoas() const { return FViewPessoas; }

    TDataSource* dsFaixasMeta = nullptr;
    TDataSource* dsProdutos = nullptr;
    TDataSource* dsPessoas = nullptr;

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;

private:
    void carregarDetalhes();
    void configurarLookups();
    void configurarColunasRegras();

    TDmPlanoComissao* FDm = nullptr;
    TDmFuncaoPessoa* FFuncaoPessoaLookup = nullptr;
    TDmProduto* FProdutos = nullptr;
    bool FDetalhesCarregados = false;
    QLineEdit* FEditDescricao = nullptr;
    TCurrencyEdit* FEditPercentual = nullptr;
    QAction* FActionAdicionarFaixa = nullptr;
    QPushButton* FButtonAdicionarFaixa = nullptr;
    TLookupComboBox* FComboProduto = nullptr;
    TLookupComboBox* FComboFuncao = nullptr;
    TGrid *FGridFaixas = nullptr, *FGridProdutos = nullptr, *FGridPessoas = nullptr;
    TGridTableView *FViewFaixas = nullptr, *FViewProdutos = nullptr, *FViewPessoas = nullptr;
};
