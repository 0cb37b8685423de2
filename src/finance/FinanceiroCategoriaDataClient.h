#pragma once

#include "data/CustomDataModule.h"
#include "finance/FinanceiroConsts.h"
#include "platform/Currency.h"

#include <functional>
#include <memory>
#include <optional>

class IFinanceiro;
class TField;
class TClientDataSet;

// What a category line copies from the finance category it names.
struct TCategoriaFinanceiroDados
{
    QString CategoriaID;
    QString Tipo; // "R" revenue, "D" expense: the kind of the category's group
    QString GrupoDescricao;
    QString Descricao;
};

// The category lines of one finance entry (provider "dspFinanceiroCategoria"): how the entry's
// value splits over finance categories. Lines generated from a sale or an invoice, and bank-fee
// lines, are safe from hand edits; values are magnitudes, signed by the entry's movement.
class TDmFinanceiroCategoriaClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* MensagemCategoriaDuplicada =
        "Não é permitido adicionar categorias iguais com a mesma descrição.";

    Q_INVOKABLE explicit TDmFinanceiroCategoriaClient(QObject* owner = nullptr);
    ~TDmFinanceiroCategoriaClient() override;

    static TDmFinanceiroCategoriaClient* Criar(QObject* owner, IFinanceiro* Financeiro);

    IFinanceiro* Financeiro() const { return FFinanceiro; }
    void SetFinanceiro(IFinanceiro* v) { FFinanceiro = v; }
    // Finds a finance category by id: the shared categories lookup ("Registro não encontrado: %s"
    // for an unknown one) unless replaced.
    std::function<std::optional<TCategoriaFinanceiroDados>(const QString& CategoriaID)> LocalizarCategoriaFinanceiro;

    // A new line of the category, left in insert state ("Registro não encontrado: %s" for an
    // unknown category; "Selecione o tipo de movimento" without a movement).
    void Adicionar(const QString& CategoriaID);
    void Adicionar(const QString& CategoriaID, const QString& Descricao, TFinanceiroCategoriaOrigem Origem, Currency Valor);
    void Editar(const QString& CategoriaID, Currency Valor);
    // The first line of the category takes the value (a value <= 0 deletes it); false without one.
    bool Editar(const QString& CategoriaID, TFinanceiroCategoriaOrigem Origem, Currency Valor);
    bool EditarPermitindoAlterarCategoriaGerada(const QString& CategoriaID, TFinanceiroCategoriaOrigem Origem,
                                                Currency Valor);
    void AlterarValorCategoriaGerada(Currency Valor);
    void DeletarCategoriaOriginal();
    void AjustarValor(Currency ValorFinal);
    void ReajustarParaValoresGerados(Currency ValorGerado);
    void SubstituirCategoriaID(const QString& NovaCategoriaID);

    bool Localizar(const QString& CategoriaID);
    bool LocalizarCategoria(const QString& CategoriaID, const QString& Descricao);
    // Stays on the first line that is not a manual one; the position comes back when none is.
    bool ExistemCategoriasGeradas();

    Currency ValorTotalCategorias();
    Currency ValorTotalCategoriasGeradas();
    Currency ValorTotalCategoriasAdicionadas();
    Currency ValorTotalCategoriasSemTaxas();
    Currency ValorTotalCategoriasTaxaCartao();
    // The line's value with the entry's sign.
    Currency ValorComSinal() const;

    QChar GetTipoNegativo() const;
    QString TipoMovimento() const;
    void ValidarMovimentoFinanceiro() const;

    TFinanceiroCategoriaOrigem Origem() const;
    bool IsCategoriaGerada() const;
    bool IsCategoriaAdicionada() const;
    bool IsTaxaBancaria() const;
    bool IsTaxaCartao() const;
    bool IsFatura() const;
    bool IsFaturaReembolso() const;
    bool IsReceita() const;
    bool IsDespesa() const;
    bool IsFaturaReceita() const;
    bool IsFaturaDespesa() const;
    bool IsFaturaReembolsoReceita() const;
    bool IsFaturaReembolsoDespesa() const;
    bool IsCategoriaPadraoTaxaCartao() const;

    bool PermitirAlterarCategoriaGerada() const { return FPermitirAlterarCategoriaGerada; }

    std::function<void()> OnAposAtualizar;
    std::function<void()> OnAposExcluir;
    std::function<void()> OnAtualizarValorTaxaCartao;

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_CATEGORIA_ID, *CATEGORIA_FINANCEIRO_ID, *TIPO, *FINANCEIRO_ID, *CATEGORIA_DESCRICAO, *DESCRICAO,
        *VALOR, *VALOR_ORIGINAL, *ATUALIZADO_EM, *CATEGORIA_NOME, *ORIGEM;

private:
    void ExecutarPermitindoAlterarCategoriaGerada(const std::function<void()>& Proc);
    TCategoriaFinanceiroDados categoria(const QString& CategoriaID) const;
    void preencherCategoria(const TCategoriaFinanceiroDados& c);
    Currency somar(const std::function<bool()>& incluir, bool comSinal);
    void antesDeGravar();
    void antesDeExcluir();
    bool duplicada();

    IFinanceiro* FFinanceiro = nullptr;
    std::unique_ptr<TClientDataSet> FCloneFinanceiroCategoria;
    bool FPermitirAlterarCategoriaGerada = false;
};
