#pragma once

#include "sales/ui/FormBaseProdutoVendaMan.h"

class TDataSource;
class TDmPassageiroVenda;
class TFormBasePassageiroMan;
class TFrameSelecaoCliente;

// The product form of lines with passengers: the product form plus "Adicionar Passageiro:" and
// the passenger grid. The forms by type choose the passenger editor and the grid's view.
class TFormProdutoVendaComPaxMan : public TFormBaseProdutoVendaMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaComPaxMan(QWidget* parent = nullptr);
    ~TFormProdutoVendaComPaxMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    // The passenger editor's class (a TFormBasePassageiroMan) and the passenger view's name.
    virtual const QMetaObject* ClassePassageiroMan() const;
    virtual QString NomeViewPassageiros() const { return QStringLiteral("Padrão"); }

    // A new passenger of the person chosen in the frame, through the editor; false when the
    // editor was cancelled (no row is left).
    bool AdicionarPassageiro(const QString& PessoaID);
    // The editor on the focused passenger; true when confirmed.
    bool EditarPassageiro();
    // "Editar Cadastro" of the focused passenger's person.
    void ActionEditarCadastroPassageiroExecute();
    // Whether "Editar Cadastro" shows for the focused passenger.
    bool EditarCadastroVisivel() const;
    // The editor of the class for the sale, owned by the caller.
    TFormBasePassageiroMan* CriarEditorPassageiro();

    TDmPassageiroVenda* Passageiros() const;

    TFrameSelecaoCliente* FrameSelecaoPassageiro = nullptr;
    TGrid* cxGridPassageiros = nullptr;
    TGridTableView* GridViewPassageiros = nullptr;
    TDataSource* dsPassageiros = nullptr;
    QAction* ActionEditarCadastroPassageiro = nullptr;
    QMenu* PopupMenuPassageiros = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void DoAfterShow() override;
    void BeforePost() override;

private:
    void configurarGrid();
    void pessoaEscolhida();
    void atualizarGrid();

    bool FGridConfigurado = false;
    bool FAdicionando = false;
};
