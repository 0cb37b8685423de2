#pragma once

#include "forms/ui/FormBaseEditDx.h"

class IContasLookup;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDmGrupoUsuario;
class TGrid;
class TGridColumn;
class TGridTableView;
class TLookupComboBox;
class TModuleManager;

// The access group editor: the name, full access or the rights of the modules (a tree of the
// menus' modules and their permissions), the members per company, and the accounts the group
// is restricted to. Full-access users only reach it; nobody removes his own access here.
class TFormGrupoUsuarioMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormGrupoUsuarioMan(QWidget* parent = nullptr);
    ~TFormGrupoUsuarioMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    TDmGrupoUsuario* Grupo() const;

    static QString MensagemAcessoTotalDireitos()
    {
        return QStringLiteral("Este grupo possui acesso total, não é possível editar os direitos.");
    }
    static QString MensagemAcessoTotalContas()
    {
        return QStringLiteral("Este grupo possui acesso total, não é possível restringir contas.");
    }

    // The steps of the screen's controls, as the user's clicks run them.
    void ActionAdicionarExecute();
    void ActionRemoverExecute();
    void ActionOkCopiaExecute();
    // A click on a node's check box.
    void TreeViewDireitosAlternar(QTreeWidgetItem* No);
    // The box unchecked by the user: refused when the group holds the logged-in user.
    void CheckBoxAcessoTotalClick();
    void ComboContaEscolhida();
    // The accounts grid's Delete: the focused account leaves the list.
    void RemoverContaFocada();
    void AtualizarAcoes();
    // The persons' repository of editor kinds and its item that shows a user id as the user's name.
    static QString NomeClasseRepositorioPessoa() { return QStringLiteral("TDmPessoaRepositorio"); }
    static QString NomeItemUsuario() { return QStringLiteral("cxEditRepositoryPessoaLookupComboBoxItemUsuario"); }
    TGridColumn* ColumnUsuario() const { return FColumnUsuario; }
    // The modules whose rights the tree lists (the program's registry unless set).
    void SetModulos(TModuleManager& Modulos) { FModulos = &Modulos; }

    QLineEdit* EditNome() const { return FEditNome; }
    QCheckBox* CheckBoxAcessoTotal() const { return FCheckBoxAcessoTotal; }
    QTreeWidget* TreeViewDireitos() const { return FTreeViewDireitos; }
    QTabWidget* PageControlDireitos() const { return FPageDireitos; }
    QWidget* TabGerais() const { return FTabGerais; }
    QWidget* TabContas() const { return FTabContas; }
    TLookupComboBox* ComboConta() const { return FComboConta; }
    TGrid* GridUsuarios() const { return FGridUsuarios; }
    TGridTableView* GridViewUsuarios() const { return FGridViewUsuarios; }
    TGrid* GridContas() const { return FGridContas; }
    TGridTableView* GridViewContas() const { return FGridViewContas; }
    QAction* ActionAdicionar() const { return FActionAdicionar; }
    QAction* ActionRemover() const { return FActionRemover; }
    QAction* ActionOkCopia() const { return FActionOkCopia; }
    IContasLookup* Contas() const { return FContas; }

protected:
    void BeforePost() override;
    void IniciarEdicao() override;
    void IniciarInclusao() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The group's rights, members and accounts read for the record being edited.
    virtual void BuscarDetalhes();

private:
    void criarControles();
    void prepararTela();
    void expandirUsuarios();
    void usarItemUsuarioDoRepositorio();
    bool acessoTotalMarcado() const;

    QLineEdit* FEditNome = nullptr;
    QCheckBox* FCheckBoxAcessoTotal = nullptr;
    QGroupBox* FGroupUsuarios = nullptr;
    QGroupBox* FGroupDireitos = nullptr;
    QToolBar* FBarraUsuarios = nullptr;
    TGrid* FGridUsuarios = nullptr;
    TGridTableView* FGridViewUsuarios = nullptr;
    TGridColumn* FColumnUsuario = nullptr;
    TGridColumn* FColumnEmpresa = nullptr;
    QTabWidget* FPageDireitos = nullptr;
    QWidget* FTabGerais = nullptr;
    QWidget* FTabContas = nullptr;
    QTreeWidget* FTreeViewDireitos = nullptr;
    TLookupComboBox* FComboConta = nullptr;
    TGrid* FGridContas = nullptr;
    TGridTableView* FGridViewContas = nullptr;
    QAction* FActionAdicionar = nullptr;
    QAction* FActionRemover = nullptr;
    QAction* FActionOkCopia = nullptr;
    IContasLookup* FContas = nullptr;
    TModuleManager* FModulos = nullptr;
    bool FPreparada = false;
};
