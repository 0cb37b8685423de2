#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TCamposComissaoFrame;
class TConfiguradorComboPesquisaPessoa;
class TDisplayEmptyLookupComboBox;
class TDmProduto;
class TDmRegraNotaFiscal;
class TLookupComboBox;
class TQueryDataSet;

// "Regra da Nota Fiscal": the key of a service-invoice rule (product, supplier, representative,
// payer) and, per taker, the value fields of its invoice and an optional fixed taker. A value
// field feeds one taker only; choosing a product limits the suppliers to its supplies, and
// "[ Nenhum ]" as representative leaves the representative's invoice out.
class TFormRegraNotaFiscalMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormRegraNotaFiscalMan(QWidget* parent = nullptr);
    ~TFormRegraNotaFiscalMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;

    // One taker's part of the rule.
    struct TGrupoTomador
    {
        QGroupBox* Grupo = nullptr;
        TCamposComissaoFrame* Receitas = nullptr;
        TCamposComissaoFrame* Descontos = nullptr;
        TDisplayEmptyLookupComboBox* ComboTomador = nullptr;
        TConfiguradorComboPesquisaPessoa* Tomador = nullptr;
    };

    QLineEdit* EditDescricao = nullptr;
    TDisplayEmptyLookupComboBox* ComboProduto = nullptr;
    TDisplayEmptyLookupComboBox* ComboFornecedor = nullptr;
    TDisplayEmptyLookupComboBox* ComboRepresentante = nullptr;
    TDisplayEmptyLookupComboBox* ComboPagante = nullptr;
    TConfiguradorComboPesquisaPessoa* Pagante = nullptr;
    TGrupoTomador GrupoPagante, GrupoFornecedor, GrupoRepresentante;
    QLabel* LabelCadastradoPor = nullptr;
    QLabel* LabelCadastradoEm = nullptr;
    QWidget* LayoutItemCadastradoEm = nullptr;

    // The editor's own lists of the key combos.
    TQueryDataSet* Fornecedores() const { return FFornecedores; }
    TQueryDataSet* Representantes() const { return FRepresentantes; }

    // What the combos do when the user picks; the tests call them as the combos would.
    void ProdutoAlterado();
    void FornecedorAlterado();
    void RepresentanteAlterado();
    // "One field, one taker" among the three revenue lists and among the three deduction lists.
    void AtualizarCamposDisponiveis();

protected:
    void IniciarInclusao() override;
    void IniciarEdicao() override;
    void BeforePost() override;
    void closeEvent(QCloseEvent* event) override;

private:
    TGrupoTomador criarGrupo(const QString& Titulo, const QString& Nome, const QString& TextoVazio, bool Pagante);
    void carregarRegistro(bool Inserindo);
    void preencherFornecedores();
    void preencherRepresentantes();
    void inserirNenhum();
    void descartarNenhum();
    void gravarPessoa(TConfiguradorComboPesquisaPessoa* Pessoa, TField* ID, TField* Nome);
    void gravarChave(TLookupComboBox* Combo, TField* ID, TField* Nome);

    TDmRegraNotaFiscal* FRegra = nullptr;
    TDmProduto* FProdutos = nullptr;
    TQueryDataSet* FFornecimentos = nullptr;
    TQueryDataSet* FFornecedores = nullptr;
    TQueryDataSet* FRepresentantes = nullptr;
    bool FCarregando = false;
};
