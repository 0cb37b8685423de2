#pragma once

#include "data/CustomDataModule.h"

class TField;

// The client and supplier payment items of sales (provider "dspVendasPorFormaDePagamento"), one
// row per item. In the provider's query VPR is the sold product, FI the item, F its entry and
// VP, V the product and the sale, so condition texts may name them.
class TDmVendasPorFormaPagamento : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDVendasPorFormaPagamento = "{FF8DD2DB-583A-4783-ADF7-5F4CE93A9C14}";
    static constexpr const char* PermissaoConsultarVendasOutrosVendedores = "{B759FDC2-BE77-4A37-88D8-2A06AD5D91F0}";
    static constexpr const char* ProdutoPacote = "906c2418-521a-4623-bdeb-a9adffc35f80";

    // The payment forms this report tells apart.
    struct FormaPagamento
    {
        static constexpr const char* Outros = "dc944cc7-9bc3-40a3-b3d6-237c61e72d70";
        static constexpr const char* Boleto = "f8e5441d-2082-4f3f-a507-38d6ad031654";
        static constexpr const char* Fatura = "b4e23686-9148-440e-a3c4-20c4ceff80ad";
        static constexpr const char* CartaoCredito = "348e3bd9-7e6a-47cf-a387-8e685996a56f";
        static constexpr const char* CartaoCreditoOutro = "13b49005-3505-40c0-8043-978813f9c941";
        static constexpr const char* Cheque = "253484f0-ebce-4db0-ac21-7e221cd49a2b";
        static constexpr const char* Credito = "141832eb-8852-492a-a625-3a676912933b";
        static constexpr const char* RetidoIntermediario = "518f082a-c4dd-4ab8-8bec-bf34a138f199";
        static constexpr const char* OutrosFornecedor = "11cf2c89-246f-4ffa-9c45-91649251ad63";
        static constexpr const char* CartaoCreditoFornecedor = "26bbbced-7624-4742-aeca-c1b79b20a43c";
        static constexpr const char* CreditoFornecedor = "b13bdd87-1c3c-473d-b693-1c97567d2381";
        static constexpr const char* ChequeFornecedor = "1936FAE5-77F2-40E0-8EC8-CCD1B36CDBB2";
    };

    Q_INVOKABLE explicit TDmVendasPorFormaPagamento(QObject* owner = nullptr);

    void AdicionarCondicaoFormaPagamento(const QString& ID);
    // The product sold, or a client item of an entry settled with an item of that product's
    // active lines under the same filters (ExtraWhere, the list's condition text so far).
    void AdicionarCondicaoProduto(const QString& ProdutoID, const QString& ExtraWhere);
    void AdicionarCondicaoPacote(const QString& Pacote);
    // SituacaoProduto: the status codes joined by ","; only integers reach the text.
    void AdicionarCondicaoSituacaoProduto(const QString& SituacaoProduto);
    // Without "Consultar vendas de outros vendedores/intermediários" the user's own sales only.
    void AdicionarCondicoesPermissaoDeAcesso();

    // The payment-form text of the current row (empty: the server's stays).
    QString DescricaoFormaPagamento() const;
    // Rewrites the payment-form text of every row, on the client only.
    void AtualizarFormasPagamento();

    TQueryDataSet* cds = nullptr;
    TField *EMPRESA_ID, *VENDA_NUMERO, *DATA_VENDA, *FORMA_PAGAMENTO_ID, *FORMA_PAGAMENTO, *VALOR, *VENCIMENTO,
        *LIQUIDACAO, *SITUACAO, *VENDA_ID, *FINANCEIRO_ID, *VENDEDOR_ID, *TIPO, *FATURA_NUMERO, *BOLETO_NUMERO,
        *CLIENTE_FORNECEDOR, *DETALHES, *TRECHOS, *DATA_INICIO, *TRECHOS_FORMATADOS, *FINANCEIRO_TIPO,
        *FINANCEIRO_ITEM_ID;

private:
    void calcularCampos();
};
