#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TDmProduto;
class TFrameSelecaoCliente;
class TGrid;
class TGridTableView;

// "Produto": name, active flag, the services included, whether sale lines carry passengers, and
// the product's supplies (added by picking a supplier, edited by a double click, merged into
// another supply). An own operation ("Operação Própria") has no supplies.
class TFormProdutoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditNome() const { return FEditNome; }
    QCheckBox* CheckAtivo() const { return FCheckAtivo; }
    QPlainTextEdit* MemoDescricao() const { return FMemoDescricao; }
    QCheckBox* CheckPassageiros() const { return FCheckPassageiros; }
    QGroupBox* GroupFornecedores() const { return FGroupFornecedores; }
    TFrameSelecaoCliente* FrameAdicionarFornecedor() const { return FFrameFornecedor; }
    TGridTableView* GridViewFornecedores() const { return FGridViewFornecedores; }
    QAction* ActionAdicionarRepresentante() const { return FActionAdicionarRepresentante; }
    QAction* ActionUnificarFornecedor() const { return FActionUnificar; }
    TDmProduto* Produto() const { return FProduto; }

    // A supply of the person, completed in the supply form; the product is saved on OK and stays
    // open. Any error cancels what the supplies and representations had pending.
    void AdicionarFornecedor(const QString& PessoaID);
    void EditarFornecedor();
    void AdicionarRepresentante();
    void UnificarFornecedor();

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;
    void DetalhesEvento(TOperacaoRegistro Operacao, QVariant& Detalhes) override;
    void ajustarTipo();

private:
    void prepararFornecedores();

    TDmProduto* FProduto = nullptr;
    QLineEdit* FEditNome = nullptr;
    QCheckBox* FCheckAtivo = nullptr;
    QPlainTextEdit* FMemoDescricao = nullptr;
    QCheckBox* FCheckPassageiros = nullptr;
    QGroupBox* FGroupFornecedores = nullptr;
    TFrameSelecaoCliente* FFrameFornecedor = nullptr;
    TGrid* FGridFornecedores = nullptr;
    TGridTableView* FGridViewFornecedores = nullptr;
    QAction* FActionAdicionarRepresentante = nullptr;
    QAction* FActionUnificar = nullptr;
};
