#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"

#include <QHash>
#include <QString>

class TField;
class TFormatadorNumeroTelefone;
class TParamManager;

// The sold products (provider "dspVendasPorProduto"), one row per product line of a sale, with
// the sale's parties, the line's values and the invoices already written for it. The report
// "Vendas Por Produto" and the invoice generation list it; the generator reads its rows.
class TDmVendasPorProduto : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDVendasPorProduto = "{9756AB33-BE62-49BE-A808-83321F756EF0}";
    static constexpr const char* PermissaoVisualizarComissoes = "{F03E605C-33A7-48D7-94C7-CA506F238E47}";

    Q_INVOKABLE explicit TDmVendasPorProduto(QObject* owner = nullptr);
    ~TDmVendasPorProduto() override;

    // The column hints: the server's formulas as users read them.
    static QString HintFaturamento();
    static QString HintValorTotal();
    static QString HintTotalTaxas();
    static QString HintPercentualReceitas();
    static QString HintSaldo();

    // Share of Parte in Base in percent, two decimals half away from zero; 0 when Base is 0.
    static Currency Percentual(Currency Parte, Currency Base);

    // Without "Consultar vendas de outros vendedores/intermediários", or with a salesperson
    // given, only that salesperson's lines (else the intermediary's).
    void AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(const QString& VendedorID, const QString& IntermediarioID);

    // The revenue basis of a line; the generation screen has its own.
    virtual Currency ValorReceitas() const;

    // Generation errors by VENDAS_PRODUTOS_ID.
    QHash<QString, QString>& Erros() { return FErros; }

    TQueryDataSet* cdsVendasProdutos = nullptr;
    TField *VENDAS_PRODUTOS_ID, *VENDAS_ID, *PRODUTO_ID, *EMPRESA_ID, *FORNECEDOR_ID, *REPRESENTANTE_ID, *PAGANTE_ID,
        *VENDEDOR_ID, *INTERMEDIARIO_ID, *OPERACAO_PROPRIA_ID, *EMPRESA, *PAGANTE, *EMAIL, *SITUACAO, *STATUS, *DATA_VENDA,
        *DATA_INICIO, *DATA_FIM, *DATA_CANCELAMENTO, *TRECHOS, *TAXA_DU, *TAXA_CC_DU, *TAXA_RAV, *TAXA_CC_RAV,
        *RECEITAS, *FATURAMENTO, *VALOR_TOTAL, *TOTAL_PRODUTOS, *REEMBOLSO_CLIENTE, *REEMBOLSO_FORNECEDOR,
        *NOTAS_FISCAIS_ID, *NOTAS_FISCAIS_VALOR_TOTAL;
    // Calculated on the client.
    TField *GERAR, *CANCELADO, *PERCENTUAL_TAXA_CC_DU, *PERCENTUAL_TAXA_CC_RAV, *RECEITAS_SEM_REEMBOLSOS,
        *GERADOR_NF_VALOR_SERVICOS, *GERADOR_NF_SALDO, *GERADOR_NF_VALIDA, *PERCENTUAL_RECEITAS, *TRECHOS_FORMATADOS;

private:
    void calcularCampos();
    void criarVisoes();
    void configurarCampos();

    QHash<QString, QString> FErros;
    TFormatadorNumeroTelefone* FFormatadorTelefone = nullptr;
};
