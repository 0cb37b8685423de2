#pragma once

#include "forms/ui/Frame.h"
#include "registers/TipoPessoa.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolButton;
class TConfiguradorComboPesquisaPessoa;
class TCustomDM;
class TDataSet;
class TDisplayEmptyLookupComboBox;
class TField;
class TPessoaModuleBase;
struct TDadosPessoa;

// The person picker embedded in forms: the incremental person search and a "..." button whose
// menu registers, edits or searches persons through the persons module. Bound to the id (and
// optionally the name, company name and e-mail) fields of a dataset, which follow the choice.
// Starts hidden; the owner shows it.
class TFrameSelecaoCliente : public TFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameSelecaoCliente(QWidget* parent = nullptr);
    ~TFrameSelecaoCliente() override;

    // Binds the fields (the id is required); the current person is read from them.
    void Configurar(TField* CampoID, TField* CampoNome = nullptr, TField* CampoRazaoSocial = nullptr,
                    TField* CampoEmail = nullptr, const QStringList& PessoasPadrao = {});
    // Binds only the id field, with the current person's data given.
    void Configurar(TField* CampoID, const QString& Nome, const QString& RazaoSocial, int Codigo, const QString& Email);
    // No field bound: default persons and the fixed one.
    void Configurar(const QStringList& PessoasPadrao, const QString& PessoaFixaID);

    QString PessoaID() const;
    void SetPessoaID(const QString& ID);
    QString PessoaNome() const;
    QString RazaoSocial() const;
    int PessoaCodigo() const;
    QString PessoaEmail() const;
    TTipoPessoa TipoPessoa() const;
    // Natural, legal or any person only.
    void SetTipoPessoa(TTipoPessoa Tipo);
    TField* CampoID() const { return FCampoID; }
    TField* CampoNome() const { return FCampoNome; }
    TField* CampoEmail() const { return FCampoEmail; }
    QString PessoaCPF;
    QString MensagemValidacao;

    // "Selecione uma pessoa." (or MensagemValidacao) on the combo when nobody is chosen.
    void Validar();
    bool RegistroSelecionado() const;
    bool IsPessoaPadraoSelecionada() const;
    void OcultarPessoaLookup(const QString& ID);
    void OcultarActionsCombo(bool PessoaFisica, bool PassoaJuridica, bool Editar, bool Pesquisar);
    // The chosen person's data into the bound name, company-name and e-mail fields.
    void AtualizarValoresCampos();

    TConfiguradorComboPesquisaPessoa* Configurador() const { return FConfigurador; }
    TDisplayEmptyLookupComboBox* Combo() const { return FCombo; }
    QAction* ActionNovaPessoaFisica() const { return FActionPF; }
    QAction* ActionNovaPessoaJuridica() const { return FActionPJ; }
    QAction* ActionEditar() const { return FActionEditar; }
    QAction* ActionPesquisar() const { return FActionPesquisar; }
    // Visibility and state of the menu actions for the current person and type.
    void AtualizarActions();

    // Menu actions, also called by the owner.
    void NovaPessoa(TTipoPessoa Tipo);
    void EditarPessoa();
    void PesquisarPessoa();
    // Quick registration of the text typed in the combo.
    void CadastrarPessoa(const QString& Texto, TTipoPessoa Tipo);

    std::function<void()> OnPessoaIDChanged;
    std::function<void()> OnAposEditar;
    std::function<void(bool)> OnFocusChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPessoaModuleBase& modulo() const;
    void pessoaAlterada();
    void vincularID();
    void escolher(TCustomDM& Dados);
    static TDadosPessoa dadosDe(TCustomDM& Dados);
    bool podeModificar(TField* Campo) const;

    TDisplayEmptyLookupComboBox* FCombo = nullptr;
    QToolButton* FBotao = nullptr;
    QMenu* FMenu = nullptr;
    QAction *FActionPF = nullptr, *FActionPJ = nullptr, *FActionEditar = nullptr, *FActionPesquisar = nullptr;
    TConfiguradorComboPesquisaPessoa* FConfigurador = nullptr;
    TField *FCampoID = nullptr, *FCampoNome = nullptr, *FCampoRazaoSocial = nullptr, *FCampoEmail = nullptr;
    bool FOcultarPF = false, FOcultarPJ = false, FOcultarEditar = false, FOcultarPesquisar = false;
    bool FVinculando = false;
};
