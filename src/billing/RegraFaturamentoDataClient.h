#pragma once

#include "data/CustomDataModule.h"
#include "finance/RegraFaturamentoConsts.h"

#include <functional>
#include <memory>
#include <vector>

class TField;

// The billing rules of one person-rule record (provider "dspRegraFaturamento"): which items a
// rule covers, how they are closed into invoices, which date counts and when they fall due. The
// server applies them; this module keeps them and checks the custom day ranges before a post.
class TDmRegraFaturamento : public TCustomDM
{
    Q_OBJECT

public:
    // One custom day range of a rule: start, end and due day of the month (0: not given). Inside
    // the class: the period frame's TPeriodo of dates is another type of the same name.
    struct TPeriodo
    {
        int Inicio = 0;
        int Fim = 0;
        int Vencimento = 0;
    };
    using TPeriodos = std::vector<std::unique_ptr<TPeriodo>>;

    Q_INVOKABLE explicit TDmRegraFaturamento(QObject* owner = nullptr);
    ~TDmRegraFaturamento() override;

    // Exact codes; another text raises "Fechamento não registrado." / "Faturar por data não registrado.".
    static TFechamento EnumeradorFechamento(const QString& Codigo);
    static TFaturarPorData EnumeradorFaturarPorData(const QString& Codigo);
    bool IsFechamentoCustomizado() const;
    bool IsFechamentoSemanal() const;
    // The current rule's ranges; a due list shorter than the ranges leaves the rest at 0. A range
    // that is not a number raises a validation error naming the text.
    void PopularPeriodos(TPeriodos& Periodos) const;
    // "Fatura Cliente" for a client's rules, "Fatura Fornecedor" otherwise; empty without a kind.
    QString DescricaoPadrao() const;

    // Installed by the person-rule module.
    std::function<void()> OnRecalcularVencimentos;
    std::function<QString()> OnPessoaTipo;

    TQueryDataSet* cds = nullptr;
    TField *REGRA_FATURAMENTO_ID, *REGRA_FATURAMENTO_PESSOA_ID, *PRODUTO_ID, *DESTINO, *FORNECEDOR_ID,
        *FORNECEDOR_NOME, *FECHAMENTO, *PRAZO, *FATURAR_POR_DATA, *VENCIMENTO_FERIADO_FDS, *INICIO_SEMANA,
        *PERIODO_CUSTOMIZADO, *VENCIMENTO_PERIODO_CUSTOMIZADO, *MOVIMENTO, *DESCRICAO, *SOLICITANTE_ID,
        *SOLICITANTE_NOME, *CENTRO_CUSTO;

private:
    void novoRegistro();
    void antesDePostar();
    void validarPeriodos() const;
};
