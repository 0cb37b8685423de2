#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "commissions/DmPagarComissoes.h"
#include "forms/ui/BaseConsultaCadastro.h"

#include <functional>

class QAction;
class TDmFinanceiro;
class TcxGridDBTableStatus;
class TLookupComboBox;

// "Pagar Comissões": the recorded commissions not paid yet, grouped by person; the marked rows
// become finance entries for their whole balance or, for one person, a typed value.
class TFormPagarComissoes : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    static constexpr const char* ConfigComissaoID = "{B3E13B2A-C679-4BCF-BA07-ABF1D047B0DA}";

    Q_INVOKABLE explicit TFormPagarComissoes(QWidget* parent = nullptr);

    TDmPagarComissoes* Dm() const;
    TLookupComboBox* ComboPessoa() const { return FComboPessoa; }

    QAction* ActionGerarLancamentos = nullptr;
    QAction* ActionGerarLancamentoParcial = nullptr;
    QAction* ActionConfiguracoes = nullptr;

    void GerarLancamentos();
    void GerarLancamentoParcial();
    // The SALDO of the marked rows.
    Currency SomaMarcados() const;
    bool ExisteComissaoManualSelecionada();
    // Every person of the list, after a search of all.
    void PreencherLookupPessoas();
    // "[ Todas ]" chosen and the list searched once (after a closing recorded new rows).
    void PesquisarTodas();

    void SetDataSet(TQueryDataSet* Value) override;
    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void ActionListUpdate() override;
    bool ConfirmarExclusao() override;
    // A row's sale in the sale editor; after a save the list comes again with the marks kept.
    void AbrirRegistro(QObject* Sender) override;
    // The list again, each remaining row with the mark it had (new rows marked).
    void AtualizarMantendoMarcas();

    // The value of "Valor Parcial", asked through this in tests.
    std::function<bool(Currency& Valor)> OnInformarValor;
    // The entries just generated, shown in the finance list (by default its module's).
    std::function<void(TDmFinanceiro& Lancamentos)> VisualizarLancamentos;

private:
    void configurarGrade();
    void visualizar();

    TLookupComboBox* FComboPessoa = nullptr;
    // What a refresh after a sale's save keeps of the grid.
    TcxGridDBTableStatus* FStatusKeeper = nullptr;
    bool FConfigurada = false;
};
