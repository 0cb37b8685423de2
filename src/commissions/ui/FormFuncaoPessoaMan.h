#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TDmFuncaoPessoa;
class TDmVendedor;
class TFrameSelecaoCliente;
class TGrid;
class TGridTableView;
class TLookupComboBox;

// "Função": a commissioned role with the persons who hold it (each with his plan, start date and
// goals, in "Plano e Metas") and, for the agency's own roles, the salespeople and companies whose
// sales it earns commission over. The salesperson and intermediary roles are the system's own.
class TFormFuncaoPessoaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFuncaoPessoaMan(QWidget* parent = nullptr);
    ~TFormFuncaoPessoaMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;

    // A person chosen in "Adicionar Pessoa:": the role is saved, then his row (the existing one,
    // or a new one from today) opens in "Plano e Metas".
    void AdicionarPessoa(const QString& PessoaID, const QString& Nome);
    // The current person's row in "Plano e Metas"; true when confirmed.
    bool EditarPessoa(bool Nova = false);
    // A salesperson or company into "Comissionado sobre", once.
    void AdicionarSobre(const QString& PessoaID, const QString& Nome, bool Empresa);

    TDmFuncaoPessoa* FuncaoPessoa() const { return FDm; }
    QLineEdit* EditDescricao() const { return FEditDescricao; }
    QLabel* LabelSistema() const { return FLabelSistema; }
    QGroupBox* GrupoComissionadoSobre() const { return FGrupoSobre; }
    TFrameSelecaoCliente* FramePessoa() const { return FFramePessoa; }
    TLookupComboBox* ComboVendedor() const { return FComboVendedor; }
    TLookupComboBox* ComboEmpresa() const { return FComboEmpresa; }
    TGridTableView* GridViewPessoas() const { return FViewPessoas; }
    TGridTableView* GridViewSobre() const { return FViewSobre; }

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;

private:
    void carregarDetalhes();
    void mostrarPorTipo();

    TDmFuncaoPessoa* FDm = nullptr;
    TDmVendedor* FVendedores = nullptr;
    bool FDetalhesCarregados = false;
    QLineEdit* FEditDescricao = nullptr;
    QLabel* FLabelSistema = nullptr;
    TFrameSelecaoCliente* FFramePessoa = nullptr;
    QGroupBox* FGrupoSobre = nullptr;
    TLookupComboBox* FComboVendedor = nullptr;
    TLookupComboBox* FComboEmpresa = nullptr;
    TGrid *FGridPessoas = nullptr, *FGridSobre = nullptr;
    TGridTableView *FViewPessoas = nullptr, *FViewSobre = nullptr;
};
